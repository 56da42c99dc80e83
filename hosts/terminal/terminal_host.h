#pragma once
// The terminal host: presents the screen model on the terminal the program was started from and
// reads its keys. Raw mode through termios, the alternate screen while Hestiva runs, code page
// 437 drawn as Unicode, attributes as SGR, only changed cells written, the usual escape
// sequences of function and cursor keys decoded into IBM scan codes, graphics screens sent as
// sixel or kitty pictures of the window's frame where the terminal shows them, else drawn with
// braille (half blocks on the Linux console).
//
// Ways out, and what the caller sees:
// - Ctrl-C (the break key) makes waitInput throw console::ProgramStop{130}.
// - The terminal going away (end of input, a read error) makes waitInput throw
//   console::ProgramStop{129}.
// - SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE: the terminal is restored and the program dies of
//   the signal. Crash signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT): the terminal is
//   restored, then the signal goes on to the handler that was there before (or the default).
// - Ctrl-Z (or SIGTSTP): the terminal is restored and the program stops; on resume raw mode
//   comes back and the whole screen is drawn again.
// - Ctrl-L is taken by the host: it draws the whole screen again and is not passed on.
// main() calls restore() on every way out (it is safe to call more than once; the destructor
// calls it too), and writes any closing message after it.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/screen.h"

namespace hestiva::terminal {

struct TerminalOptions {
  // Hestiva runs on the alternate screen; setup stays on the main screen, so that what it
  // leaves on the screen remains visible after it ends. The Linux console, which has no
  // alternate screen, ignores the request, while a multiplexer started with TERM=linux keeps
  // it, so it is asked for on every terminal.
  bool alternateScreen = true;
  // Named in the message written when there is no terminal.
  const char* programName = "Hestiva";
};

class TerminalHost : public console::Host {
 public:
  struct Impl;
  explicit TerminalHost(std::unique_ptr<Impl> impl);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void present(const console::Screen& screen) override;
  std::optional<console::KeyPress> waitInput(
      std::optional<std::chrono::milliseconds> timeout) override;
  void beep(int frequencyHz, int milliseconds) override;
  console::LocalTime now() override;

  // Gives the terminal back as it was found: colours, cursor, main screen, line modes. Each step
  // is tried even if an earlier one fails. Safe to call more than once.
  void restore();

 private:
  std::unique_ptr<Impl> impl_;
};

// Takes over the terminal on standard input and output (raw mode at once; the screen is
// cleared at the first present). Returns null, after writing a one-line message to standard
// error, when standard input or output is not a terminal (the caller then exits with status 2)
// or when another terminal host is open.
std::unique_ptr<TerminalHost> openTerminalHost(TerminalOptions options = {});

}  // namespace hestiva::terminal
