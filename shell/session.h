#pragma once
// The session: the console, the run state and the files, and the routines of the other folders
// that the shell calls without knowing them (handed in by the program's wiring). Every routine of
// the program takes the session explicitly; there are no globals.
#include <array>
#include <functional>

#include "console/console.h"
#include "console/file_system.h"
#include "shell/run_state.h"

namespace hestiva::shell {

struct Session;
using Routine = std::function<void(Session&)>;

struct Session {
  console::Console& console;
  RunState& state;
  console::FileSystem& files;  // INITVAL.DFV and the element data files
  // Options 1..9 of the main menu (element 0 unused). Empty entries run the reserved option.
  std::array<Routine, 10> options{};
  Routine showHelp{};  // F1 and negative replies
  // Called by start-up, in this order:
  Routine showWelcome{};      // the welcome screen, which waits for a key
  Routine loadElementFile{};  // the default element file HOUSE.DAT, under its own error trap
  Routine basementTables{};   // the ground heat-loss tables, under the general error trap
  // Handlers of the cursor keys (event keys 11-14), installed at start-up with trapping off; the
  // R-value picker switches them on while it runs. Empty entries do nothing.
  Routine cursorUp{};
  Routine cursorLeft{};
  Routine cursorRight{};
  Routine cursorDown{};
};

}  // namespace hestiva::shell
