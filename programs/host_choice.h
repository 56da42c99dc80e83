#pragma once
// Which host a program runs on: the terminal it was started from, or a desktop window when asked
// for with --window (or when there is no terminal but a display is there).
#include <memory>
#include <optional>

#include "console/host.h"
#include "hosts/terminal/terminal_host.h"

namespace hestiva::programs {

// The exit status of a program that cannot run: no host could be opened, or a bad command line.
constexpr int kCannotRun = 2;

struct ChosenHost {
  std::unique_ptr<console::Host> host;
  terminal::TerminalHost* terminal = nullptr;  // when the host is the terminal
  // Gives the terminal back (nothing for a window). Safe to call more than once.
  void restore() const {
    if (terminal != nullptr) terminal->restore();
  }
};

// Opens the host; on failure says why on standard error and returns a null host (the program
// then exits with status 2).
ChosenHost chooseHost(bool window, terminal::TerminalOptions options);

// Reads the only options the programs take: --help and --version print their text on standard
// output, anything else prints the usage on standard error. Returns the exit status when the
// program is to stop here, nothing when it is to run (with `window` set for --window).
// `about` is the program's own lines of the usage text.
std::optional<int> readCommandLine(int argc, char** argv, const char* name, const char* about,
                                   bool& window);

// Whether this build has the window host.
bool windowHostBuilt();

}  // namespace hestiva::programs
