#include "hosts/terminal/terminal_host.h"

#include <unistd.h>

#include <cstdio>

namespace hestiva::terminal {

struct TerminalHost::Impl {};

TerminalHost::TerminalHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TerminalHost::~TerminalHost() {
  restore();
}
void TerminalHost::present(const console::Screen&) {}
std::optional<console::KeyPress> TerminalHost::waitInput(std::optional<std::chrono::milliseconds>) {
  return std::nullopt;
}
void TerminalHost::beep(int, int) {}
console::LocalTime TerminalHost::now() {
  return {};
}
void TerminalHost::restore() {}

std::unique_ptr<TerminalHost> openTerminalHost(TerminalOptions options) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "%s: needs a terminal on standard input and output\n",
                 options.programName);
    return nullptr;
  }
  return std::make_unique<TerminalHost>(std::make_unique<TerminalHost::Impl>());
}

}  // namespace hestiva::terminal
