// The terminal host on a real pseudo-terminal: the program side runs in a child process that
// owns the terminal; the test plays the terminal, reading what the host writes and typing keys.
#include "hosts/terminal/terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "tests/support/screens.h"

namespace hestiva::terminal {
namespace {

using namespace std::chrono_literals;
using console::KeyPress;

console::Screen menuScreen() {
  console::Screen s = testing::blankTextScreen();
  const std::string title = " Hestiva (Ver. 1.20)";
  for (std::size_t i = 0; i < title.size(); ++i) {
    s.pages[0][i].code = static_cast<std::uint8_t>(title[i]);
  }
  s.pages[0][4 * 80 + 7] = {201, 7};  // a box corner at row 5, column 8
  s.cursorRow = 22;
  s.cursorColumn = 48;
  s.cursorVisible = true;
  return s;
}

// A child process on a pseudo-terminal of the given size, running body with a report pipe.
class PtyProgram {
 public:
  // probeAnswer: what the terminal answers to the cursor position request of the width probe.
  PtyProgram(std::function<int(int report)> body, unsigned short columns = 80,
             unsigned short rows = 25, std::string probeAnswer = "\x1b[1;2R")
      : probeAnswer_(std::move(probeAnswer)) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) std::abort();
    winsize ws{};
    ws.ws_col = columns;
    ws.ws_row = rows;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      ::close(pipeFds[0]);
      ::setenv("TERM", "xterm", 1);
      ::unsetenv("NO_COLOR");
      // As a program started from an interactive shell: no signal ignored.
      for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE, SIGTSTP}) ::signal(sig, SIG_DFL);
      ::_exit(body(pipeFds[1]));
    }
    ::close(pipeFds[1]);
    report_ = pipeFds[0];
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(report_, F_SETFL, ::fcntl(report_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyProgram() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(report_);
  }

  // Reads what the host writes until it contains the text (answering cursor position requests
  // as a terminal whose box characters take one cell would), or 5 seconds pass.
  bool waitForOutput(std::string_view text) {
    return pump([&] { return output_.find(text, searched_) != std::string::npos; });
  }
  bool waitForReport(std::string_view text) {
    return pump([&] { return reports_.find(text) != std::string::npos; });
  }
  void type(std::string_view bytes) const {
    [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
  }
  // Everything the host wrote from now on counts for the next wait.
  void mark() {
    pump([] { return true; });
    searched_ = output_.size();
  }
  int wait() {
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      pump([] { return true; });
      if (std::chrono::steady_clock::now() > until) {
        ::kill(pid_, SIGKILL);
      }
      std::this_thread::sleep_for(5ms);
    }
    pump([] { return true; });
    reaped_ = true;
    return status;
  }
  termios modes() const {
    termios t{};
    ::tcgetattr(master_, &t);
    return t;
  }
  void resize(unsigned short columns, unsigned short rows) const {
    winsize ws{};
    ws.ws_col = columns;
    ws.ws_row = rows;
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }
  std::string outputSinceMark() const { return output_.substr(searched_); }
  const std::string& reports() const { return reports_; }

 private:
  template <class Done>
  bool pump(Done done) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      char buffer[4096];
      ssize_t n;
      while ((n = ::read(master_, buffer, sizeof buffer)) > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
      }
      while ((n = ::read(report_, buffer, sizeof buffer)) > 0) {
        reports_.append(buffer, static_cast<std::size_t>(n));
      }
      for (std::size_t at; (at = output_.find("\x1b[6n", answered_)) != std::string::npos;) {
        answered_ = at + 4;
        type(probeAnswer_);
      }
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
      ::poll(fds, 2, 10);
    }
  }

  std::string probeAnswer_;
  pid_t pid_ = -1;
  int master_ = -1;
  int report_ = -1;
  bool reaped_ = false;
  std::string output_;
  std::string reports_;
  std::size_t searched_ = 0;
  std::size_t answered_ = 0;
};

void say(int fd, const std::string& text) {
  [[maybe_unused]] ssize_t n = ::write(fd, text.data(), text.size());
}

// The program side: shows the menu screen, then reports every key ("c65" for the character 65,
// "x59" for the extended key 59) until the host stops it.
int reportKeys(int report) {
  auto host = openTerminalHost({});
  if (!host) return 90;
  host->present(menuScreen());
  say(report, "ready\n");
  try {
    for (;;) {
      const auto key = host->waitInput(std::nullopt);
      if (!key) continue;
      say(report, (key->kind == KeyPress::Kind::Extended ? "x" : "c") +
                      std::to_string(int{key->code}) + "\n");
    }
  } catch (const console::ProgramStop& stop) {
    host->restore();
    return stop.status;
  }
}

// The keypad back in normal mode (xterm's terminfo strings), Alt's own setting back, colours,
// cursor, the main screen.
constexpr std::string_view kLeave = "\x1b[?1l\x1b>\x1b[?1036r\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr std::string_view kKeysOn = "\x1b[?1h\x1b=\x1b[?1036s\x1b[?1036h";

void expectModesBack(const termios& t) {
  EXPECT_NE(t.c_lflag & ICANON, 0u);
  EXPECT_NE(t.c_lflag & ECHO, 0u);
  EXPECT_NE(t.c_lflag & ISIG, 0u);
  EXPECT_NE(t.c_oflag & OPOST, 0u);
}

TEST(TerminalHost, TakesTheTerminalAndGivesItBackOnCtrlC) {
  PtyProgram p(reportKeys);
  ASSERT_TRUE(p.waitForReport("ready\n"));
  ASSERT_TRUE(p.waitForOutput(" Hestiva (Ver. 1.20)"));
  EXPECT_EQ(p.output().rfind("\x1b[?1049h", 0), 0u) << "the alternate screen comes first";
  EXPECT_NE(p.output().find(kKeysOn), std::string::npos) << "keypad in application mode";
  EXPECT_EQ(p.modes().c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw mode while it runs";
  p.type("\x03");
  const int status = p.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_NE(p.output().find(kLeave), std::string::npos);
  expectModesBack(p.modes());
}

TEST(TerminalHost, BoxCharactersAsUnicodeWhereTheyTakeOneCell) {
  PtyProgram p(reportKeys);
  ASSERT_TRUE(p.waitForOutput("\x1b[5;8H\xe2\x95\x94"));  // ╔
  p.type("\x03");
  p.wait();
}

TEST(TerminalHost, AsciiWhereBoxCharactersTakeTwoCells) {
  // A terminal of an East Asian locale moves the cursor two cells for the probe's character.
  PtyProgram p(reportKeys, 80, 25, "\x1b[1;3R");
  ASSERT_TRUE(p.waitForOutput(" Hestiva (Ver. 1.20)"));
  ASSERT_TRUE(p.waitForOutput("\x1b[5;8H+"));
  p.type("\x03");
  p.wait();
}

TEST(TerminalHost, GivesTheTerminalBackWhenASignalEndsTheProgram) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) {
    PtyProgram p(reportKeys);
    ASSERT_TRUE(p.waitForReport("ready\n")) << sig;
    ::kill(p.pid(), sig);
    const int status = p.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_NE(p.output().find(kLeave), std::string::npos) << sig;
    expectModesBack(p.modes());
  }
}

TEST(TerminalHost, GivesTheTerminalBackOnACrash) {
  PtyProgram p([](int report) {
    auto host = openTerminalHost({});
    if (!host) return 90;
    host->present(menuScreen());
    say(report, "ready\n");
    std::abort();
  });
  ASSERT_TRUE(p.waitForReport("ready\n"));
  const int status = p.wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_NE(p.output().find(kLeave), std::string::npos);
  expectModesBack(p.modes());
}

TEST(TerminalHost, KeysAsTheTerminalSendsThem) {
  PtyProgram p(reportKeys);
  ASSERT_TRUE(p.waitForReport("ready\n"));
  p.type("\x1b");  // alone: Escape, once the short wait has passed
  ASSERT_TRUE(p.waitForReport("c27\n"));
  p.type("\x1b[");  // a sequence cut in two by the line
  std::this_thread::sleep_for(10ms);
  p.type("A");
  p.type(
      "\x1b"
      "1");            // ESC and a digit in one go: F1
  p.type("\x1b[[E");   // the Linux console's F5
  p.type("\x1b[24~");  // F11: no such key, swallowed whole
  p.type("\xc3\xa9");  // é in UTF-8
  p.type("\x7f\r");    // Backspace and Enter
  ASSERT_TRUE(p.waitForReport("c13\n"));
  EXPECT_EQ(p.reports(), "ready\nc27\nx72\nx59\nx63\nc130\nc8\nc13\n");
  p.type("\x03");
  p.wait();
}

TEST(TerminalHost, EscapeAndThenADigitTypedApartIsAFunctionKey) {
  PtyProgram p(reportKeys);
  ASSERT_TRUE(p.waitForReport("ready\n"));
  p.type("\x1b");
  std::this_thread::sleep_for(300ms);
  p.type("6");  // F6
  ASSERT_TRUE(p.waitForReport("x64\n"));
  p.type("\x1b[P");  // st's Delete key: Delete, not F1
  ASSERT_TRUE(p.waitForReport("x83\n"));
  const auto typed = std::chrono::steady_clock::now();
  p.type("\x1b");  // alone: Escape, once the second for a digit has passed
  ASSERT_TRUE(p.waitForReport("c27\n"));
  EXPECT_GE(std::chrono::steady_clock::now() - typed, 900ms);
  EXPECT_EQ(p.reports(), "ready\nx64\nx83\nc27\n");
  p.type("\x03");
  p.wait();
}

TEST(TerminalHost, APollWithNoTimeToWaitStillReadsTheTerminal) {
  PtyProgram p([](int report) {
    auto host = openTerminalHost({});
    if (!host) return 90;
    host->present(menuScreen());
    say(report, "ready\n");
    // A keystroke poll, as a program that looks for a key between steps of its work.
    for (int turn = 0; turn < 500; ++turn) {
      if (const auto key = host->waitInput(0ms)) {
        say(report, "c" + std::to_string(int{key->code}) + "\n");
        break;
      }
      std::this_thread::sleep_for(5ms);
    }
    host->restore();
    return 0;
  });
  ASSERT_TRUE(p.waitForReport("ready\n"));
  p.type("7");
  ASSERT_TRUE(p.waitForReport("c55\n"));
  p.wait();
}

TEST(TerminalHost, BeepsRingTheBellOneAfterAnother) {
  PtyProgram p([](int report) {
    auto host = openTerminalHost({});
    if (!host) return 90;
    host->present(menuScreen());
    host->beep(800, 250);  // two beeps: the second rings when the first has sounded
    host->beep(800, 250);
    say(report, "beeped\n");
    host->waitInput(500ms);
    host->beep(1000, 50);  // the refusal chirp's two short tones ring once
    host->beep(500, 50);
    host->waitInput(200ms);
    host->restore();
    return 0;
  });
  ASSERT_TRUE(p.waitForReport("beeped\n"));
  p.wait();
  const std::string& out = p.output();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 3);
}

TEST(TerminalHost, CtrlLRedrawsTheWholeScreenAndIsNoKey) {
  PtyProgram p(reportKeys);
  ASSERT_TRUE(p.waitForReport("ready\n"));
  ASSERT_TRUE(p.waitForOutput(" Hestiva (Ver. 1.20)"));
  p.mark();
  p.type("\x0cq");
  ASSERT_TRUE(p.waitForReport("c113\n"));
  ASSERT_TRUE(p.waitForOutput(" Hestiva (Ver. 1.20)"));
  EXPECT_NE(p.outputSinceMark().find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(p.reports(), "ready\nc113\n");
  p.type("\x03");
  p.wait();
}

TEST(TerminalHost, CtrlZGivesTheTerminalBackAndRedrawsOnResume) {
  // The child leads its own session, where a stop signal does not stop: the host gives the
  // terminal back, finds itself going on at once, and takes the terminal again.
  PtyProgram p(reportKeys);
  ASSERT_TRUE(p.waitForReport("ready\n"));
  ASSERT_TRUE(p.waitForOutput(" Hestiva (Ver. 1.20)"));
  p.mark();
  p.type("\x1a");
  ASSERT_TRUE(p.waitForOutput(" Hestiva (Ver. 1.20)"));
  const std::string after = p.outputSinceMark();
  const std::size_t leave = after.find(kLeave);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_NE(after.find("\x1b[?1049h", leave), std::string::npos);
  p.type("q");
  ASSERT_TRUE(p.waitForReport("c113\n"));
  EXPECT_EQ(p.modes().c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(p.reports(), "ready\nc113\n");
  p.type("\x03");
  p.wait();
}

TEST(TerminalHost, ASmallTerminalIsAskedToGrowAndNoKeyReachesTheProgram) {
  PtyProgram p(reportKeys, 80, 24);
  ASSERT_TRUE(p.waitForReport("ready\n"));
  ASSERT_TRUE(p.waitForOutput(
      "Hestiva needs a terminal of at least 80 x 25 characters; this one is 80 x 24.\r\n"
      "Make the window one row taller."));
  EXPECT_NE(p.output().find("\x1b[8;25;80t"), std::string::npos);
  EXPECT_EQ(p.output().find(" Hestiva (Ver. 1.20)"), std::string::npos);
  // Keys typed now do nothing but ring the bell; Ctrl-L shows the message again.
  p.mark();
  p.type("8");
  ASSERT_TRUE(p.waitForOutput("\a"));
  p.type("x.dat\r\x1b[21~y\r\x0c");
  ASSERT_TRUE(p.waitForOutput("Make the window one row taller."));
  p.mark();
  p.resize(80, 25);
  ASSERT_TRUE(p.waitForOutput(" Hestiva (Ver. 1.20)"));
  p.type("q");
  ASSERT_TRUE(p.waitForReport("c113\n"));
  EXPECT_EQ(p.reports(), "ready\nc113\n");
  // Too small again: the message again, in lines as wide as the terminal, and Ctrl-C still ends
  // the program.
  p.mark();
  p.resize(50, 30);
  ASSERT_TRUE(
      p.waitForOutput("Hestiva needs a terminal of at least 80 x 25\r\n"
                      "characters; this one is 50 x 30. Make the window\r\n"
                      "30 columns wider."));
  p.type("\x03");
  EXPECT_EQ(WEXITSTATUS(p.wait()), 130);
}

TEST(TerminalHost, TheSmallTerminalMessageSaysWhatToDo) {
  struct Case {
    int columns, rows;
    const char* fix;
  };
  const std::vector<Case> cases = {
      {80, 24, "Make the window one row taller."},
      {80, 20, "Make the window 5 rows taller."},
      {79, 25, "Make the window one column wider."},
      {40, 25, "Make the window 40 columns wider."},
      {79, 24, "Make the window one column wider and one row taller."},
      {20, 5, "Make the window 60 columns wider and 20 rows taller."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tooSmallMessage("setup", c.columns, c.rows),
              "setup needs a terminal of at least 80 x 25 characters; this one is " +
                  std::to_string(c.columns) + " x " + std::to_string(c.rows) + ". " + c.fix);
  }
}

TEST(TerminalHost, WaitingUsesNoProcessorTime) {
  PtyProgram p([](int report) {
    auto host = openTerminalHost({});
    if (!host) return 90;
    host->present(menuScreen());
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    const auto key = host->waitInput(400ms);
    const auto waited = std::chrono::steady_clock::now() - start;
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    auto micros = [](const timeval& t) { return t.tv_sec * 1000000L + t.tv_usec; };
    const long cpu = micros(after.ru_utime) - micros(before.ru_utime) + micros(after.ru_stime) -
                     micros(before.ru_stime);
    say(report, "key " + std::string(key ? "yes" : "no") + " waited " +
                    std::to_string(waited >= 400ms) + " cpu " + std::to_string(cpu < 50000) + "\n");
    host->restore();
    return 0;
  });
  ASSERT_TRUE(p.waitForReport("\n"));
  EXPECT_EQ(p.reports(), "key no waited 1 cpu 1\n");
  p.wait();
}

TEST(TerminalHost, WithoutATerminalThereIsNoHost) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
    ::_exit(openTerminalHost({}) ? 1 : 2);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace hestiva::terminal
