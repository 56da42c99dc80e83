#include "hosts/terminal/raw_mode.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace hestiva::terminal {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// --- what the signal handlers need ------------------------------------------------------------
// Everything here is plain data that the handlers read with async-signal-safe calls only.

constexpr std::array<int, 5> kEndSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::array<int, 3> kOtherSignals = {SIGTSTP, SIGCONT, SIGWINCH};

struct SignalState {
  int inFd = -1;
  int outFd = -1;
  termios saved{};
  termios raw{};
  volatile std::sig_atomic_t open = 0;     // a host is open (handlers installed)
  volatile std::sig_atomic_t rawMode = 0;  // the terminal is in raw mode and must be restored
  volatile std::sig_atomic_t wantRaw = 0;  // the host owns the terminal (raw mode after a stop)
  // Bytes that give the screen back (keypad, colours, cursor, main screen); set when drawing
  // starts.
  std::array<char, 160> leave{};
  volatile std::sig_atomic_t leaveLength = 0;
  int wakeRead = -1;  // the handlers write a byte here to wake the poll
  int wakeWrite = -1;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t resumed = 0;
  std::array<struct sigaction, 65> previous{};
};

SignalState g;

void wake() {
  if (g.wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g.wakeWrite, &byte, 1);
  }
}

// The way out of every end: raw mode is over, the bytes that give the screen back go out, and
// the modes found at the start are put back (at once from a handler, after the bytes otherwise).
// Only async-signal-safe calls.
void leaveRawMode(std::string_view bytes, int when) {
  if (g.rawMode == 0) return;
  g.rawMode = 0;
  writeToTerminal(bytes);
  ::tcsetattr(g.inFd, when, &g.saved);
}

// The terminal back as it was, from a signal handler: the leave bytes, then the saved modes.
void restoreFromSignal() {
  leaveRawMode(std::string_view(g.leave.data(), static_cast<std::size_t>(g.leaveLength)), TCSANOW);
}

void setAction(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
}

void unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void onEndSignal(int sig) {
  g.wantRaw = 0;
  restoreFromSignal();
  setAction(sig, SIG_DFL);
  unblock(sig);
  ::raise(sig);
  ::_exit(128 + sig);
}

void onCrashSignal(int sig, siginfo_t* info, void*) {
  const int saved = errno;
  restoreFromSignal();
  ::sigaction(sig, &g.previous[static_cast<std::size_t>(sig)], nullptr);
  // A fault of an instruction happens again when the handler returns, and then meets the
  // handler that was there before; a signal sent by kill, raise or abort is sent again.
  if (info == nullptr || info->si_code <= 0 || sig == SIGABRT) ::raise(sig);
  errno = saved;
}

void enterRawFromSignal() {
  if (g.open == 0 || g.wantRaw == 0) return;
  if (::tcsetattr(g.inFd, TCSANOW, &g.raw) == 0) g.rawMode = 1;
}

// Back from a stop. The shell may have set its own modes while the program was stopped: raw
// mode again, and the whole screen drawn again.
void resumeFromSignal() {
  enterRawFromSignal();
  g.resumed = 1;
  wake();
}

void onStop(int) {
  const int saved = errno;
  restoreFromSignal();
  setAction(SIGTSTP, SIG_DFL);
  unblock(SIGTSTP);
  ::raise(SIGTSTP);  // stops here until continued
  setAction(SIGTSTP, onStop);
  resumeFromSignal();
  errno = saved;
}

void onContinue(int) {
  const int saved = errno;
  resumeFromSignal();
  errno = saved;
}

void onResize(int) {
  const int saved = errno;
  g.resized = 1;
  wake();
  errno = saved;
}

void installHandlers() {
  for (int sig : kEndSignals) {
    ::sigaction(sig, nullptr, &g.previous[static_cast<std::size_t>(sig)]);
    if (signalIgnored(sig)) continue;
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
  }
  for (int sig : kCrashSignals) {
    struct sigaction action {};
    action.sa_sigaction = onCrashSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, &g.previous[static_cast<std::size_t>(sig)]);
  }
  const std::array<void (*)(int), 3> handlers = {onStop, onContinue, onResize};
  for (std::size_t i = 0; i < kOtherSignals.size(); ++i) {
    ::sigaction(kOtherSignals[i], nullptr, &g.previous[static_cast<std::size_t>(kOtherSignals[i])]);
    if (kOtherSignals[i] == SIGTSTP && signalIgnored(SIGTSTP)) continue;  // no suspending here
    struct sigaction action {};
    action.sa_handler = handlers[i];
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(kOtherSignals[i], &action, &g.previous[static_cast<std::size_t>(kOtherSignals[i])]);
  }
}

void removeHandlers() {
  for (int sig : kEndSignals) ::sigaction(sig, &g.previous[static_cast<std::size_t>(sig)], nullptr);
  for (int sig : kCrashSignals)
    ::sigaction(sig, &g.previous[static_cast<std::size_t>(sig)], nullptr);
  for (int sig : kOtherSignals)
    ::sigaction(sig, &g.previous[static_cast<std::size_t>(sig)], nullptr);
}

// Raw mode: bytes as they are typed, no echo, no signals from keys (Ctrl-C, Ctrl-Z and
// Ctrl-\ arrive as bytes and the host decides), no flow control, no output processing.
termios rawModeOf(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// The pipe a signal handler writes to wake the wait for input: both ends non-blocking and
// closed on exec.
bool openWakePipe(int (&wakePipe)[2]) {
  if (::pipe(wakePipe) != 0) return false;
  for (int fd : wakePipe) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

// Takes the terminal into raw mode with the signal handlers in place; on failure everything is
// given back and errno tells why.
bool enterRawMode(const termios& saved, const int (&wakePipe)[2]) {
  const termios raw = rawModeOf(saved);
  g.inFd = STDIN_FILENO;
  g.outFd = STDOUT_FILENO;
  g.saved = saved;
  g.raw = raw;
  g.wakeRead = wakePipe[0];
  g.wakeWrite = wakePipe[1];
  g.leaveLength = 0;
  g.resized = 0;
  g.resumed = 0;
  installHandlers();
  g.open = 1;
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
    const int error = errno;
    removeHandlers();
    g.open = 0;
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
    g.wakeRead = g.wakeWrite = -1;
    errno = error;
    return false;
  }
  g.rawMode = 1;
  g.wantRaw = 1;
  return true;
}

}  // namespace

bool takeTerminal() {
  termios saved{};
  int wakePipe[2];
  return ::tcgetattr(STDIN_FILENO, &saved) == 0 && openWakePipe(wakePipe) &&
         enterRawMode(saved, wakePipe);
}

bool terminalTaken() {
  return g.open != 0;
}

void releaseTerminal() {
  removeHandlers();
  g.open = 0;
  if (g.wakeRead >= 0) ::close(g.wakeRead);
  if (g.wakeWrite >= 0) ::close(g.wakeWrite);
  g.wakeRead = g.wakeWrite = -1;
}

int terminalInput() {
  return g.inFd;
}
int terminalOutput() {
  return g.outFd;
}
int wakeInput() {
  return g.wakeRead;
}

void drainWake() {
  char buffer[64];
  while (::read(g.wakeRead, buffer, sizeof buffer) > 0) {
  }
}

void writeToTerminal(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(g.outFd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{g.outFd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) return;
    } else {
      return;
    }
  }
}

void setSignalLeaveBytes(std::string_view bytes) {
  g.leaveLength = 0;
  const std::size_t n = std::min(bytes.size(), g.leave.size());
  std::memcpy(g.leave.data(), bytes.data(), n);
  g.leaveLength = static_cast<std::sig_atomic_t>(n);
}

void giveTerminalBack(std::string_view leaveBytes) {
  // Neither a stop nor a signal takes raw mode again from here on, nor writes bytes of its own.
  g.wantRaw = 0;
  g.leaveLength = 0;
  leaveRawMode(leaveBytes, TCSADRAIN);
}

bool inRawMode() {
  return g.rawMode != 0;
}

bool takeResized() {
  if (g.resized == 0) return false;
  g.resized = 0;
  return true;
}

bool takeResumed() {
  if (g.resumed == 0) return false;
  g.resumed = 0;
  g.resized = 0;
  return true;
}

void awaitResize(milliseconds limit) {
  const Clock::time_point until = Clock::now() + limit;
  while (g.resized == 0) {
    const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{g.wakeRead, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) == 0) break;
    drainWake();
  }
  g.resized = 0;
}

bool signalIgnored(int sig) {
  struct sigaction current {};
  ::sigaction(sig, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace hestiva::terminal
