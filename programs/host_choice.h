#pragma once
// Which host a program runs on: the terminal it was started from, or a desktop window when asked
// for with --window (or when there is no terminal but a display is there).
#include <functional>
#include <optional>
#include <string>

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

// The name the program was started as (the last part of argv[0]), or `fallback`.
std::string startedAs(char** argv, const char* fallback);

// The other program's name as the user reaches it from this one: setup for Hestiva and the
// other way round in the build tree (Hestiva, setup), hestiva-setup and hestiva once installed.
std::string companionName(const std::string& name);

// Reads the only options the programs take: --help and --version print their text on standard
// output; an unknown option, an argument or a second option is named on standard error with
// the usage line. Returns the exit status when the program is to stop here (0, or kCannotRun
// for a bad command line), nothing when it is to run (with `window` set for --window and
// --desktop, and `desktop` for --desktop: a window in the user's own folder). `name` is the
// program's name as started; `about` is its own lines of the help text.
std::optional<int> readCommandLine(int argc, char** argv, const std::string& name,
                                   const std::string& about, bool& window, bool& desktop);

}  // namespace hestiva::programs
