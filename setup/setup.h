#pragma once
// The setup program: asks for the display adapter and the 28 site and household values in its
// framed screen, and writes the 29 records of INITVAL.DFV that Hestiva reads at start-up.
#include <array>
#include <string_view>

#include "console/console.h"
#include "console/file_system.h"
#include "console/single.h"
#include "shell/initial_values.h"

namespace hestiva::setup {

using console::Single;

struct SetupRecord {
  Single defaultValue;
  std::string_view description;
};

// The built-in defaults and descriptions of records 1 to 29 (element 0 unused). The default of
// record 1 is never used: the adapter question supplies its value.
const std::array<SetupRecord, shell::kInitialRecords + 1>& setupRecords();

// The frame from row 5, column 8: double lines around an upper and a lower panel divided by a
// single line; each row is followed by a line end (so the last one scrolls the screen up a row).
void drawSetupBox(console::Console& console);

// The whole run: the screen, the adapter question, the 28 value questions, then the file,
// created only after the last answer and echoed to the screen. A failure while writing the file
// raises its error (the file that stood under the name before is then left as it was).
void runSetup(console::Console& console, console::FileSystem& files);

// Exit statuses of setup.
inline constexpr int kWritten = 0;
inline constexpr int kWriteFailed = 1;

// runSetup as the program runs it: setup has no error trap, so a failure stops it with a line
// end, the text of the error and a line end on the screen, and kWriteFailed. Returns kWritten
// when the file is in place. A stop at the host (console::ProgramStop) passes through.
int setupProgram(console::Console& console, console::FileSystem& files);

}  // namespace hestiva::setup
