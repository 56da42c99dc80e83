#pragma once
// The wiring of Hestiva: the one place that knows every option. makeSession() builds the session
// with the dispatch table of the main menu and the routines that start-up and the key handlers
// call; runProgram() runs the whole program on a console, as main() and the scenario tests do.
#include <string>

#include "console/console.h"
#include "console/file_system.h"
#include "shell/run_state.h"
#include "shell/session.h"

namespace hestiva::wiring {

// A session over the console, the run state and the files, with options 1-9, showHelp,
// showWelcome, loadElementFile, basementTables and the cursor-key handlers filled in. The
// references must outlive the session.
shell::Session makeSession(console::Console& console, shell::RunState& state,
                           console::FileSystem& files);

// Exit statuses of Hestiva.
inline constexpr int kNormalEnd = 0;
inline constexpr int kStopped = 1;

// Runs Hestiva, with its files in `files`, from start-up to its end and returns the exit status:
// kNormalEnd after F10 and "y"; kStopped when a run-time error stops the program before the general
// error trap is in force (a missing or short INITVAL.DFV). A stop writes a line end, the error text
// and a line end on the console; the text is also given in *stopMessage (when asked for), so that
// main() can repeat it on the terminal it returns to. Other exceptions (console::ProgramStop, the
// end of a test script) pass through.
int runProgram(console::Console& console, console::FileSystem& files,
               std::string* stopMessage = nullptr);
// The same on a session built beforehand (by makeSession, or with other routines), whose run
// state the caller keeps to look at once the run is over.
int runProgram(shell::Session& session, std::string* stopMessage = nullptr);

}  // namespace hestiva::wiring
