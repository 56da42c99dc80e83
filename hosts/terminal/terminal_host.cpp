// The host's interface (present, waitInput, beep, restore), the keys the host keeps for itself,
// and the opening of the host from the environment.
#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/terminal/raw_mode.h"
#include "hosts/terminal/terminal_host_impl.h"

namespace hestiva::terminal {
namespace {

using std::chrono::milliseconds;

constexpr std::string_view kAlternateOn = "\x1b[?1049h";

// What the environment asks of the presentation: the terminal's kind and keypad strings,
// NO_COLOR, HESTIVA_GRAPHICS.
std::unique_ptr<TerminalHost::Impl> hostFromEnvironment(const TerminalOptions& options) {
  auto impl = std::make_unique<TerminalHost::Impl>();
  impl->options = options;
  impl->keypad = keypadStringsForTerminal(std::getenv("TERM"));
  if (const char* noColour = std::getenv("NO_COLOR"); noColour != nullptr && *noColour != '\0') {
    impl->gridOptions.colour = false;
  }
  if (const char* term = std::getenv("TERM"); term != nullptr) impl->term = term;
  if (const char* graphics = std::getenv("HESTIVA_GRAPHICS"); graphics != nullptr) {
    impl->graphicsOverride = graphics;
  }
  // Until the terminal has answered: the fallback of its kind.
  if (impl->term == "linux") impl->gridOptions.pixels = PixelCells::HalfBlocks;
  return impl;
}

}  // namespace

// Resize and resume, noted by the signal handlers, served in the program's own flow.
void TerminalHost::Impl::serviceSignals() {
  if (!drawing) return;
  if (takeResumed()) {
    write((options.alternateScreen ? std::string(kAlternateOn) : std::string()) + keysOn());
    invalidateScreen();
    tooSmall = false;
    checkSize();
    draw();
  }
  if (takeResized()) {
    if (pictures.wanted()) askCellSize();
    checkSize();
    redrawAll();
  }
}

// Reads what the terminal has; false when it has gone away.
bool TerminalHost::Impl::readSome() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(terminalInput(), buffer, sizeof buffer);
    if (n > 0) {
      keys.add(std::string_view(buffer, static_cast<std::size_t>(n)), Clock::now());
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    return false;
  }
}

// The next key of the bytes read, serving the host's own keys on the way. While the terminal is
// too small no key reaches the program (a person cannot see what it would do): each is refused
// with the bell; Ctrl-C, Ctrl-Z and Ctrl-L keep their meaning.
std::optional<console::KeyPress> TerminalHost::Impl::takeKey() {
  while (takeTerminalAnswers()) {
    const std::optional<Decoded> d = keys.next(Clock::now());
    if (!d) break;
    switch (d->kind) {
      case InputKind::Key:
        if (!tooSmall) return d->key;
        refuseKey();
        break;
      case InputKind::Interrupt:
        throw console::ProgramStop{130};
      case InputKind::Suspend:
        if (!signalIgnored(SIGTSTP)) ::raise(SIGTSTP);
        serviceSignals();
        break;
      case InputKind::Redraw:
        if (tooSmall) {
          showSmallMessage();
        } else {
          redrawAll();
        }
        break;
      case InputKind::CursorReport:
      case InputKind::Incomplete:
      case InputKind::Ignored:
        break;
    }
  }
  return std::nullopt;
}

void TerminalHost::Impl::refuseKey() {
  if (bell.refusal(Clock::now())) write("\a");
}

void TerminalHost::Impl::ringDueBells() {
  if (bell.due(Clock::now())) write("\a");
}

TerminalHost::TerminalHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TerminalHost::~TerminalHost() {
  restore();
  releaseTerminal();
}

void TerminalHost::present(const console::Screen& screen) {
  Impl& m = *impl_;
  if (m.restored) return;
  if (!m.drawing) m.startDrawing();
  m.serviceSignals();
  if (screen.mode != console::ScreenMode::Text && m.picturesReady()) {
    m.current = CellGrid{};
    m.pictures.make(screen);
  } else {
    m.current = composeGrid(screen, m.gridOptions);
    m.pictures.forget();
  }
  m.haveFrame = true;
  m.draw();
}

std::optional<console::KeyPress> TerminalHost::waitInput(std::optional<milliseconds> timeout) {
  Impl& m = *impl_;
  if (m.restored) throw console::ProgramStop{129};
  const Clock::time_point deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
  // The terminal is looked at at least once, also with no time to wait (a keystroke poll).
  for (bool looked = false;; looked = true) {
    m.serviceSignals();
    m.ringDueBells();
    if (auto key = m.takeKey()) return key;
    const Clock::time_point now = Clock::now();
    if (looked && now >= deadline) return std::nullopt;
    Clock::time_point until = deadline;
    if (m.answerPending) {
      until = std::min(until, m.answerSince + kAnswerWait);
    } else if (const auto keysDue = m.keys.deadline()) {
      until = std::min(until, *keysDue);
    }
    if (const auto bellDue = m.bell.next()) until = std::min(until, *bellDue);
    int wait = -1;
    if (until != Clock::time_point::max()) {
      // Rounded up, so the wait never ends a little early and turns into a busy loop.
      const auto left =
          std::chrono::ceil<milliseconds>(std::max(until - now, Clock::duration{0})).count();
      wait = static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
    }
    std::array<pollfd, 2> fds = {pollfd{terminalInput(), POLLIN, 0},
                                 pollfd{wakeInput(), POLLIN, 0}};
    const int rc = ::poll(fds.data(), fds.size(), wait);
    if (rc < 0) {
      if (errno == EINTR) continue;
      throw console::ProgramStop{129};
    }
    if ((fds[1].revents & POLLIN) != 0) drainWake();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !m.readSome()) {
      throw console::ProgramStop{129};  // the terminal has gone away
    }
  }
}

void TerminalHost::beep(int, int milliseconds) {
  Impl& m = *impl_;
  if (m.restored) return;
  const auto length = std::chrono::milliseconds{std::clamp(milliseconds, 1, 2000)};
  if (m.bell.tone(Clock::now(), length)) m.write("\a");
}

console::LocalTime TerminalHost::now() {
  return console::localTimeNow();
}

// The one way out at the end: the same bytes as a signal's (only where the cursor is left on the
// main screen differs), written by the same routine.
void TerminalHost::restore() {
  Impl& m = *impl_;
  if (m.restored) return;
  m.restored = true;
  if (!inRawMode()) return;
  giveTerminalBack(m.endOfProgramLeaveBytes());
}

std::unique_ptr<TerminalHost> openTerminalHost(TerminalOptions options) {
  const char* name = options.programName != nullptr ? options.programName : "Hestiva";
  options.programName = name;
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "%s: needs a terminal on standard input and output\n", name);
    return nullptr;
  }
  if (terminalTaken()) {
    std::fprintf(stderr, "%s: the terminal is already in use\n", name);
    return nullptr;
  }
  if (!takeTerminal()) {
    std::fprintf(stderr, "%s: cannot set up the terminal: %s\n", name, std::strerror(errno));
    return nullptr;
  }
  return std::make_unique<TerminalHost>(hostFromEnvironment(options));
}

}  // namespace hestiva::terminal
