#pragma once
// Which host a program runs on: the terminal it was started from, or a desktop window when asked
// for with --window (or when there is no terminal but a display is there).
#include <memory>

#include "console/host.h"
#include "hosts/terminal/terminal_host.h"

namespace hestiva::programs {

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

// Whether this build has the window host.
bool windowHostBuilt();

}  // namespace hestiva::programs
