#pragma once
// Which host a program runs on: the terminal it was started from, or a desktop window when asked
// for with --window (or when there is no terminal but a display is there).
#include <functional>
#include <optional>

#include "console/console.h"
#include "hosts/terminal/terminal_host.h"

namespace hestiva::programs {

// The exit status of a program that cannot run: no host could be opened, or a bad command line.
constexpr int kCannotRun = 2;

// Runs a program on the host chosen for it: the terminal it was started from, or the window when
// asked for (or when there is no terminal but a display is there). When no host can be opened it
// says why on standard error and returns kCannotRun. Otherwise `program` runs on a console over
// the host; a stop by the break key or a lost terminal gives that stop's status; and the
// terminal is given back however the program ends, before this returns.
int runOnHost(bool window, terminal::TerminalOptions options,
              const std::function<int(console::Console&)>& program);

// Reads the only options the programs take: --help and --version print their text on standard
// output, anything else prints the usage on standard error. Returns the exit status when the
// program is to stop here, nothing when it is to run (with `window` set for --window, and
// `*desktop` for --desktop where the program takes it: a window in the user's own folder).
// `about` is the program's own lines of the usage text; the program is named as it was started.
std::optional<int> readCommandLine(int argc, char** argv, const char* name, const char* about,
                                   bool& window, bool* desktop = nullptr);

}  // namespace hestiva::programs
