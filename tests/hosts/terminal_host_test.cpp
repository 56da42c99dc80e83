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
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "hosts/pixels/console_font.h"
#include "hosts/pixels/frame.h"
#include "hosts/terminal/picture.h"
#include "hosts/terminal/size_check.h"
#include "tests/hosts/picture_decoders.h"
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

// What a terminal answers to a request of the host.
struct Reply {
  std::string request;
  std::string answer;
};
using Replies = std::vector<Reply>;

// The device attributes of xterm in its default VT420 mode: no sixel.
constexpr std::string_view kXtermAttributes = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";

// A child process on a pseudo-terminal of the given size, running body with a report pipe.
class PtyProgram {
 public:
  // probeAnswer: what the terminal answers to the cursor position request of the width probe;
  // it answers the device attributes request as xterm does.
  PtyProgram(std::function<int(int report)> body, unsigned short columns = 80,
             unsigned short rows = 25, std::string probeAnswer = "\x1b[1;2R")
      : PtyProgram(std::move(body), columns, rows,
                   Replies{{"\x1b[6n", std::move(probeAnswer)},
                           {"\x1b[c", std::string(kXtermAttributes)}}) {}
  // A terminal that answers each request with its reply (and nothing else).
  PtyProgram(std::function<int(int report)> body, unsigned short columns, unsigned short rows,
             Replies replies, const char* term = "xterm")
      : replies_(std::move(replies)), answered_(replies_.size(), 0) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) std::abort();
    winsize ws{};
    ws.ws_col = columns;
    ws.ws_row = rows;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      ::close(pipeFds[0]);
      ::setenv("TERM", term, 1);
      ::unsetenv("NO_COLOR");
      ::unsetenv("HESTIVA_GRAPHICS");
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
  // Reads until the host has written nothing more for a while.
  void settle(std::chrono::milliseconds quiet = 50ms) {
    std::size_t size;
    do {
      size = output_.size();
      std::this_thread::sleep_for(quiet);
      pump([] { return true; });
    } while (output_.size() != size);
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
  // From now on the terminal answers the request so (a new font size, say).
  void setReply(std::string_view request, std::string answer) {
    for (Reply& r : replies_) {
      if (r.request == request) r.answer = std::move(answer);
    }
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
      for (std::size_t i = 0; i < replies_.size(); ++i) {
        const Reply& r = replies_[i];
        for (std::size_t at; (at = output_.find(r.request, answered_[i])) != std::string::npos;) {
          answered_[i] = at + r.request.size();
          type(r.answer);
        }
      }
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
      ::poll(fds, 2, 10);
    }
  }

  Replies replies_;
  std::vector<std::size_t> answered_;  // where each request was last answered
  pid_t pid_ = -1;
  int master_ = -1;
  int report_ = -1;
  bool reaped_ = false;
  std::string output_;
  std::string reports_;
  std::size_t searched_ = 0;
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
constexpr std::string_view kKeypadOn = "\x1b[?1h\x1b=";
constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1036s\x1b[?1036h";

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
  EXPECT_NE(p.output().find(kKeypadOn), std::string::npos) << "keypad in application mode";
  // Alt sends ESC once the answers tell a terminal of xterm's kind.
  EXPECT_NE(p.output().find(kAltSendsEscapeOn), std::string::npos);
  EXPECT_GT(p.output().find(kAltSendsEscapeOn), p.output().find("\x1b[c"));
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
  std::this_thread::sleep_for(200ms);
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

// --- the start-up burst ---

// The program side: opens the host, shows the menu screen and says how long that took, then
// reports keys.
int timedStart(int report) {
  const auto start = std::chrono::steady_clock::now();
  auto host = openTerminalHost({});
  if (!host) return 90;
  host->present(menuScreen());
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  say(report, "shown in " + std::to_string(took.count()) + "\n");
  try {
    for (;;) {
      if (const auto key = host->waitInput(std::nullopt)) {
        say(report, "c" + std::to_string(int{key->code}) + "\n");
      }
    }
  } catch (const console::ProgramStop& stop) {
    host->restore();
    return stop.status;
  }
}

int shownIn(const std::string& reports) {
  const std::size_t at = reports.find("shown in ");
  return at == std::string::npos ? -1 : std::stoi(reports.substr(at + 9));
}

// kitty's answers to the whole burst, as recorded from kitty 0.26.5.
const Replies kKittyReplies = {{"\x1b[6n", "\x1b[1;2R"},
                               {"\x1b[16t", "\x1b[6;16;8t"},
                               {"\x1b[14t", "\x1b[4;400;640t"},
                               {"a=q", "\x1b_Gi=31;OK\x1b\\"},
                               {"\x1b[c", "\x1b[?62;c"}};

TEST(TerminalHost, OnlyATerminalThatAnswersNothingIsWaitedFor) {
  // The wait for a silent terminal is 200 ms; one that answers ends it with its answers.
  PtyProgram answering(timedStart, 80, 25, kKittyReplies);
  ASSERT_TRUE(answering.waitForReport("\n"));
  EXPECT_LT(shownIn(answering.reports()), 150) << answering.reports();
  answering.type("\x03");
  answering.wait();

  PtyProgram silent(timedStart, 80, 25, Replies{});
  ASSERT_TRUE(silent.waitForReport("\n"));
  EXPECT_GE(shownIn(silent.reports()), 190) << silent.reports();
  ASSERT_TRUE(silent.waitForOutput(" Hestiva (Ver. 1.20)")) << "and it still draws the screen";
  const std::string& out = silent.output();
  EXPECT_NE(out.find("\x1b[6n"), std::string::npos);
  EXPECT_LT(out.find("\x1b[6n"), out.find("\x1b[c")) << "the device attributes come last";
  silent.type("\x03");
  silent.wait();
}

TEST(TerminalHost, NoAnswerOfTheTerminalArrivesAsAKey) {
  PtyProgram p(timedStart, 80, 25, kKittyReplies);
  ASSERT_TRUE(p.waitForReport("\n"));
  p.type("q");
  ASSERT_TRUE(p.waitForReport("c113\n"));
  // Answers that come late, or twice, among keys; one cut in two by the line.
  p.type("\x1b_Gi=31;OK\x1b\\\x1b[?62;cw\x1b[6;16;8t");
  p.type("\x1b_Gi=31;O");
  std::this_thread::sleep_for(60ms);  // longer than an Escape key's wait
  p.type("K\x1b\\e");
  ASSERT_TRUE(p.waitForReport("c101\n"));
  const std::string& reports = p.reports();
  EXPECT_EQ(reports.substr(reports.find('\n') + 1), "c113\nc119\nc101\n");
  p.type("\x03");
  p.wait();
}

// --- pictures ---

// A 320-dot screen as the pie chart leaves it: a title, an ellipse's top and bottom rows and a
// radius line, the closing line on the last row.
console::Screen chartScreen() {
  console::Screen s = testing::blankGraphicsScreen(console::ScreenMode::Graphics320);
  auto text = [&](int row, int column, std::string_view t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
      s.pages[0][static_cast<std::size_t>((row - 1) * 40 + column - 1) + i].code =
          static_cast<std::uint8_t>(t[i]);
    }
  };
  text(1, 12, "HOT WATER USAGE");
  text(25, 1, "     When ready, hit any key.");
  for (int x = 116; x <= 204; ++x) {
    s.pixels[static_cast<std::size_t>(60 * 320 + x)] = 3;
    s.pixels[static_cast<std::size_t>(140 * 320 + x)] = 3;
  }
  for (int x = 160; x <= 204; ++x) s.pixels[static_cast<std::size_t>(100 * 320 + x)] = 3;
  return s;
}

// A program side: the chart, then the chart with one dot (x, y) set to a colour, then the menu
// screen; each after a key, each reported when presented.
int chartThenDotThenMenu(int report, int x, int y, std::uint8_t colour) {
  auto host = openTerminalHost({});
  if (!host) return 90;
  try {
    console::Screen chart = chartScreen();
    host->present(chart);
    say(report, "chart\n");
    while (!host->waitInput(std::nullopt)) {
    }
    chart.pixels[static_cast<std::size_t>(y * 320 + x)] = colour;
    host->present(chart);
    say(report, "dot\n");
    while (!host->waitInput(std::nullopt)) {
    }
    host->present(menuScreen());
    say(report, "menu\n");
    for (;;) host->waitInput(std::nullopt);
  } catch (const console::ProgramStop& stop) {
    host->restore();
    return stop.status;
  }
}

// The program side: the chart, then a dot in cell row 3, then the menu screen.
int showPictures(int report) {
  return chartThenDotThenMenu(report, 33, 20, 2);
}

// The picture a terminal of cells of the given height (and half as wide) should show for a
// screen: the host frame scaled.
PixelImage expectedPicture(const console::Screen& screen, const pixels::Glyphs& glyphs,
                           int cellHeight) {
  const PixelImage frame{pixels::kFrameWidth, pixels::kFrameHeight,
                         pixels::drawFrameRgb(screen, glyphs, {})};
  return scaleImage(frame, 40 * cellHeight, 25 * cellHeight, pixels::paletteRgb(screen.background));
}

// A picture in the host's output, with the cell row its cursor position put it at.
struct Placed {
  int row = 0;
  bool displayMode = false;
  std::size_t at = 0;  // where the picture starts in the output
};

std::vector<Placed> placedPictures(const std::string& out) {
  std::vector<Placed> found;
  for (std::size_t at = 0; (at = out.find('\x1b', at)) != std::string::npos; ++at) {
    const bool sixel = out.compare(at, 2, "\x1bP") == 0;
    const bool kitty = out.compare(at, 6, "\x1b_Ga=T") == 0;
    if (!sixel && !kitty) continue;
    Placed p;
    p.at = at;
    const std::size_t position = out.rfind("\x1b[", at);
    EXPECT_NE(position, std::string::npos);
    EXPECT_EQ(out[at - 1], 'H') << "a picture without a cursor position before it";
    const std::string numbers = out.substr(position + 2, at - 1 - position - 2);
    p.row = numbers.empty() ? 1 : std::stoi(numbers);
    p.displayMode = position >= 6 && out.compare(position - 6, 6, "\x1b[?80h") == 0;
    found.push_back(p);
  }
  return found;
}

// Compares the decoded pixels of a picture with rows top.. of the expected picture.
int wrongPixels(const readback::Canvas& canvas, const PixelImage& want, int top, bool sixel) {
  int wrong = 0;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const std::uint32_t rgb = want.at(x, top + y);
      wrong += canvas.at(x, y) != (sixel ? readback::throughPercent(rgb) : rgb);
    }
  }
  return wrong;
}

struct ProtocolCase {
  const char* name;
  Replies replies;
  bool sixel;
  int cellHeight;  // of the cells the picture is made for, half as wide
};

TEST(TerminalHost, GraphicsScreensAsPicturesWhereTheTerminalShowsThem) {
  const auto glyphs = pixels::findConsoleFont();
  if (!glyphs) GTEST_SKIP() << "no console font installed (console-setup-linux)";
  const ProtocolCase cases[] = {
      {"sixel (xterm -ti vt340 with its cell size)",
       {{"\x1b[6n", "\x1b[1;2R"},
        {"\x1b[16t", "\x1b[6;16;8t"},
        {"\x1b[c", "\x1b[?63;1;2;4;6;9;15;16;22;28c"}},
       true,
       16},
      // A terminal that claims sixel and tells no size at all gets a VT340's 10 x 20 cells.
      {"sixel with no cell size", {{"\x1b[6n", "\x1b[1;2R"}, {"\x1b[c", "\x1b[?62;4c"}}, true, 20},
      {"kitty", kKittyReplies, false, 16},
  };
  for (const ProtocolCase& c : cases) {
    SCOPED_TRACE(c.name);
    PtyProgram p(showPictures, 80, 25, c.replies);
    ASSERT_TRUE(p.waitForReport("chart\n"));
    p.settle();
    console::Screen chart = chartScreen();
    PixelImage want = expectedPicture(chart, *glyphs, c.cellHeight);
    const std::string& out = p.output();
    // The whole picture: sixel as one picture from the top left in display mode (it reaches the
    // last row), kitty as one picture a cell row.
    std::vector<Placed> placed = placedPictures(out);
    ASSERT_EQ(placed.size(), c.sixel ? 1u : 25u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const Placed& at = placed[i];
      if (c.sixel) {
        EXPECT_TRUE(at.displayMode);
        const readback::SixelPicture picture = readback::decodeSixel(out.substr(at.at));
        ASSERT_EQ(picture.error, "");
        ASSERT_EQ(picture.canvas.width, 40 * c.cellHeight);
        ASSERT_EQ(picture.canvas.height, 25 * c.cellHeight);
        EXPECT_EQ(wrongPixels(picture.canvas, want, 0, true), 0);
      } else {
        EXPECT_EQ(at.row, static_cast<int>(i) + 1);
        const readback::KittyPicture picture = readback::decodeKitty(out.substr(at.at));
        ASSERT_EQ(picture.error, "");
        EXPECT_EQ(picture.keys.at("c"), "80");
        EXPECT_EQ(picture.keys.at("r"), "1");
        ASSERT_EQ(picture.canvas.height, c.cellHeight);
        EXPECT_EQ(wrongPixels(picture.canvas, want, c.cellHeight * static_cast<int>(i), false), 0)
            << i;
      }
    }
    EXPECT_EQ(out.find("HOT"), std::string::npos) << "no text of the screen as characters";

    // A dot in cell row 3: that row alone goes out.
    p.mark();
    p.type("n");
    ASSERT_TRUE(p.waitForReport("dot\n"));
    p.settle();
    chart.pixels[static_cast<std::size_t>(20 * 320 + 33)] = 2;
    want = expectedPicture(chart, *glyphs, c.cellHeight);
    const std::string strip = p.outputSinceMark();
    placed = placedPictures(strip);
    ASSERT_EQ(placed.size(), 1u) << "only the changed row";
    EXPECT_EQ(placed[0].row, 3);
    const readback::Canvas canvas = c.sixel
                                        ? readback::decodeSixel(strip.substr(placed[0].at)).canvas
                                        : readback::decodeKitty(strip.substr(placed[0].at)).canvas;
    ASSERT_EQ(canvas.height, c.cellHeight);
    EXPECT_EQ(wrongPixels(canvas, want, 2 * c.cellHeight, c.sixel), 0);

    // Back to text: the picture is taken away and the text drawn as cells.
    p.mark();
    p.type("n");
    ASSERT_TRUE(p.waitForReport("menu\n"));
    ASSERT_TRUE(p.waitForOutput(" Hestiva (Ver. 1.20)"));
    const std::string back = p.outputSinceMark();
    const std::size_t clear = back.find("\x1b[2J");
    ASSERT_NE(clear, std::string::npos);
    if (!c.sixel) {
      EXPECT_LT(back.find("\x1b_Ga=d,d=A,q=2\x1b\\"), clear);
    }
    p.type("\x03");
    p.wait();
    const std::string& all = p.output();
    EXPECT_EQ(all.find("\x1b_G", all.rfind("\x1b[?1049l")), std::string::npos)
        << "nothing for pictures after the terminal is given back";
  }
}

TEST(TerminalHost, ANewCellSizeAfterAResizeMakesThePictureAgain) {
  if (!pixels::findConsoleFont()) GTEST_SKIP() << "no console font installed (console-setup-linux)";
  PtyProgram p(showPictures, 80, 25, kKittyReplies);
  ASSERT_TRUE(p.waitForReport("chart\n"));
  p.settle();
  p.mark();
  // A larger font: the window grows, and the terminal tells the new cell size when asked.
  p.setReply("\x1b[16t", "\x1b[6;20;10t");
  p.resize(80, 25);
  ::kill(p.pid(), SIGWINCH);
  ASSERT_TRUE(p.waitForOutput("s=800,v=20"));
  p.settle();
  const std::string out = p.outputSinceMark();
  EXPECT_NE(out.find("\x1b[16t"), std::string::npos) << "the cell size is asked again";
  const std::vector<Placed> placed = placedPictures(out);
  ASSERT_FALSE(placed.empty());
  const readback::KittyPicture last = readback::decodeKitty(out.substr(placed.back().at));
  ASSERT_EQ(last.error, "");
  EXPECT_EQ(last.canvas.width, 800);
  EXPECT_EQ(last.canvas.height, 20);
  p.type("\x03");
  p.wait();
}

// xterm (known by its name) draws no sixel band in its last text row: a last row of only text
// goes out as text, double width for the 40 columns of the 320-dot mode, in the colours of
// graphics text; one with a dot in it goes out squeezed into the one band xterm draws there
// (everything drawn anew when it changes between the two, the row a single-width line again).
int lastRowScreens(int report) {
  return chartThenDotThenMenu(report, 250, 196, 1);
}

TEST(TerminalHost, XtermsLastRowOfOnlyTextAsTextAsTallAsTheOthers) {
  if (!pixels::findConsoleFont()) GTEST_SKIP() << "no console font installed (console-setup-linux)";
  const int ch = 13;
  PtyProgram p(
      lastRowScreens, 80, 25,
      Replies{{"\x1b[c",
               "\x1b[1;2R\x1b[6;13;6t\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c"}});
  ASSERT_TRUE(p.waitForReport("chart\n"));
  p.settle();
  const std::string chart = p.output();
  std::vector<Placed> placed = placedPictures(chart);
  ASSERT_EQ(placed.size(), 1u);
  const readback::SixelPicture picture = readback::decodeSixel(chart.substr(placed[0].at));
  ASSERT_EQ(picture.error, "");
  EXPECT_EQ(picture.declaredHeight, 24 * ch) << "rows 1 to 24 as a picture";
  const std::string row = "\x1b[25;1H\x1b#6\x1b[0;38;2;170;170;170;48;2;0;0;0m" +
                          std::string("     When ready, hit any key.") + std::string(12, ' ') +
                          "\x1b[0m";
  EXPECT_GT(chart.find(row), placed[0].at) << "row 25 as text after the picture";

  // A dot in the last row: drawn anew, the row squeezed into one band at its place.
  p.mark();
  p.type("n");
  ASSERT_TRUE(p.waitForReport("dot\n"));
  p.settle();
  const std::string dot = p.outputSinceMark();
  EXPECT_NE(dot.find("\x1b[25;1H\x1b#5"), std::string::npos) << "a single-width line again";
  EXPECT_NE(dot.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(dot.find("When ready"), std::string::npos);
  placed = placedPictures(dot);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[1].row, 25);
  EXPECT_EQ(readback::decodeSixel(dot.substr(placed[1].at)).bands, 1);

  // Back to the text screen: no double-width line.
  p.mark();
  p.type("n");
  ASSERT_TRUE(p.waitForReport("menu\n"));
  ASSERT_TRUE(p.waitForOutput(" Hestiva (Ver. 1.20)"));
  EXPECT_EQ(p.outputSinceMark().find("\x1b#6"), std::string::npos);
  p.type("\x03");
  p.wait();
}

// Where a picture starts in the host's output (sixel or kitty), npos when none.
std::size_t pictureStart(const std::string& out, std::size_t from = 0) {
  return std::min(out.find("\x1bP0;", from), out.find("\x1b_Ga=T", from));
}

// Every recorded terminal with pictures, each its own test so that they run side by side. The
// cell size is asked again after every resize; until its answer comes it is what the window's
// size tells (the kernel's pixel size is none here, so a VT340's cells): the picture made for
// that must not go out before the size is checked.
struct ShrinkCase {
  const char* name;
  Replies replies;
  bool sixel;
  const char* finalPicture;  // in the picture made for the answered cell size (its last row)
};
const ShrinkCase kShrinkCases[] = {
    {"xterm -ti vt340",
     {{"\x1b[6n", "\x1b[1;2R"},
      {"\x1b[16t", "\x1b[6;13;6t"},
      {"\x1b[c", "\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c"}},
     true,
     "\"1;1;480;312"},
    {"mlterm",
     {{"\x1b[6n", "\x1b[1;2R"},
      {"\x1b[16t", "\x1b[6;22;10t"},
      {"\x1b[c", "\x1b[?63;1;2;3;4;6;7;15;18;22;29c"}},
     true,
     "\"1;1;800;550"},
    {"foot",
     {{"\x1b[6n", "\x1b[1;2R"}, {"\x1b[16t", "\x1b[6;17;8t"}, {"\x1b[c", "\x1b[?62;4;22c"}},
     true,
     "\"1;1;640;425"},
    {"kitty", kKittyReplies, false, "s=640,v=16,c=80,r=1,i=25,"},
    {"WezTerm",
     {{"\x1b[6n", "\x1b[1;2R"},
      {"\x1b[16t", "\x1b[6;16;8t"},
      {"a=q", "\x1b_Gi=31;OK\x1b\\"},
      {"\x1b[c", "\x1b[?65;4;6;18;22c"}},
     false,
     "s=640,v=16,c=80,r=1,i=25,"},
};

// Names the case in the test list and in a failure, instead of its bytes.
void PrintTo(const ShrinkCase& c, std::ostream* out) {
  *out << c.name;
}

class ShrinkWhileAPictureShows : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkWhileAPictureShows, AlwaysErasesItAndShowsTheMessage) {
  if (!pixels::findConsoleFont()) GTEST_SKIP() << "no console font installed (console-setup-linux)";
  const ShrinkCase& c = GetParam();
  PtyProgram p(showPictures, 80, 25, c.replies);
  ASSERT_TRUE(p.waitForReport("chart\n"));
  p.settle();
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE(round);
    // A row too few, a column too few, both, and much smaller, in turn.
    const unsigned short sizes[4][2] = {{80, 24}, {79, 25}, {79, 24}, {60, 20}};
    const unsigned short columns = sizes[round % 4][0];
    const unsigned short rows = sizes[round % 4][1];
    p.mark();
    p.resize(columns, rows);
    ::kill(p.pid(), SIGWINCH);
    ASSERT_TRUE(p.waitForOutput("needs a terminal of at least 80 x 25"));
    p.settle(250ms);  // time for the answers and anything they cause
    const std::string shrunk = p.outputSinceMark();
    EXPECT_EQ(pictureStart(shrunk), std::string::npos)
        << "no picture on a small terminal" << ::testing::PrintToString(shrunk.substr(0, 120));
    if (!c.sixel) {
      EXPECT_LT(shrunk.find("\x1b_Ga=d,d=A,q=2\x1b\\"), shrunk.find("needs a terminal"))
          << "kitty's picture deleted before the message";
    }
    // Erased before the message, and the message standing after the last erase (an answer
    // that arrives late may have the message drawn again, erase and all).
    EXPECT_LT(shrunk.find("\x1b[2J"), shrunk.find("needs a terminal")) << "the screen erased";
    EXPECT_NE(shrunk.find("needs a terminal", shrunk.rfind("\x1b[2J")), std::string::npos)
        << "the message after the last erase";

    p.mark();
    p.resize(80, 25);
    ::kill(p.pid(), SIGWINCH);
    // The picture back, made again once the cell size is answered.
    ASSERT_TRUE(p.waitForOutput(c.finalPicture)) << "the picture back";
    // A picture is long: under load the host may pause in the middle of writing it.
    p.settle(250ms);
    const std::string grown = p.outputSinceMark();
    EXPECT_EQ(grown.find("needs a terminal"), std::string::npos);
  }
  p.type("\x03");
  p.wait();
}

INSTANTIATE_TEST_SUITE_P(Terminals, ShrinkWhileAPictureShows, ::testing::ValuesIn(kShrinkCases),
                         [](const ::testing::TestParamInfo<ShrinkCase>& param) {
                           std::string name;
                           for (const char ch : std::string(param.param.name))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

// --- what each terminal is sent ---

// The modes (CSI ? n h, l, s, r) and window operations (CSI n ; ... t) in the host's output
// after the start-up burst (which every terminal is sent before it is known, and whose
// requests terminals skip where they do not know them).
std::vector<std::string> sequencesAfterTheBurst(const std::string& out) {
  std::vector<std::string> found;
  const std::size_t burstEnd = out.find("\x1b[c");
  for (std::size_t at = burstEnd == std::string::npos ? 0 : burstEnd + 3;
       (at = out.find("\x1b[", at)) != std::string::npos; ++at) {
    std::size_t end = at + 2;
    const bool priv = end < out.size() && out[end] == '?';
    if (priv) ++end;
    const std::size_t numbersStart = end;
    while (end < out.size() &&
           (std::isdigit(static_cast<unsigned char>(out[end])) != 0 || out[end] == ';')) {
      ++end;
    }
    if (end >= out.size() || end == numbersStart) continue;
    const char final = out[end];
    const std::string first =
        out.substr(numbersStart, out.find_first_of(";", numbersStart) < end
                                     ? out.find(';', numbersStart) - numbersStart
                                     : end - numbersStart);
    if (priv && (final == 'h' || final == 'l' || final == 's' || final == 'r')) {
      found.push_back("?" + first);
    } else if (!priv && final == 't') {
      found.push_back(first + "t");
    }
  }
  return found;
}

struct TakesCase {
  const char* terminal;
  const char* term;
  std::string answers;  // its recorded answers to the start-up burst
  // What it takes of what the host sends: the modes and window operations it knows.
  std::vector<std::string> takes;
  bool growsOnRequest;  // the host asks it to grow when it starts too small
};

// The eight recorded terminals (tests/hosts/probe_test.cpp): xterm, with -ti vt340, kitty,
// mlterm, tmux, foot, WezTerm and the Linux console. Mode 1 is the keypad's (their terminfo's
// smkx), 25 the cursor, 80 sixel display mode, 1036 Alt sending ESC, 1049 the alternate
// screen; 8 t the request to grow, 14 t and 16 t the cell size asked again after a resize.
// clang-format off
const TakesCase kTakes[] = {
    {"xterm", "xterm", "\x1b[1;2R\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", {"?1", "?25", "?1036", "?1049", "8t", "14t", "16t"}, true},
    {"xterm -ti vt340", "xterm", "\x1b[1;2R\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c", {"?1", "?25", "?80", "?1036", "?1049", "8t", "14t", "16t"}, true},
    {"kitty", "xterm-kitty", "\x1b[1;2R\x1b[6;20;9t\x1b[4;400;639t\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c", {"?1", "?25", "?1049", "14t", "16t"}, false},
    {"mlterm", "xterm", "\x1b[1;2R\x1b[6;22;10t\x1b[4;528;800t\x1b[?63;1;2;3;4;6;7;15;18;22;29c", {"?1", "?25", "?80", "?1036", "?1049", "8t", "14t", "16t"}, true},
    {"tmux", "tmux-256color", "\x1b[1;2R\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", {"?1", "?25", "?1049"}, false},
    {"foot", "foot", "\x1b[1;2R\x1b[6;17;8t\x1b[4;425;640t\x1b[?62;4;22c", {"?1", "?25", "?80", "?1036", "?1049", "8t", "14t", "16t"}, true},
    {"WezTerm", "xterm-256color", "\x1b[1;2R\x1b[6;16;8t\x1b[4;400;640t\x1b_Gi=31;OK\x1b\\\x1b[?65;4;6;18;22c", {"?1", "?25", "?1049", "8t", "14t", "16t"}, true},
    {"the Linux console", "linux", "\x1b[1;2R\x1b[?6c", {"?1", "?25", "?1049"}, false},
};
// clang-format on

TEST(TerminalHost, EachRecognisedTerminalIsSentOnlyWhatItTakes) {
  for (const TakesCase& c : kTakes) {
    SCOPED_TRACE(c.terminal);
    // Started too small (the request to grow), made large enough, the chart, a dot, the menu,
    // a resize (the cell size asked again where pictures show), a stop and a resume, Ctrl-C.
    PtyProgram p(showPictures, 80, 24, Replies{{"\x1b[c", c.answers}}, c.term);
    ASSERT_TRUE(p.waitForOutput("needs a terminal of at least 80 x 25"));
    p.resize(80, 25);
    ::kill(p.pid(), SIGWINCH);
    ASSERT_TRUE(p.waitForReport("chart\n"));
    p.settle();
    p.type("n");
    ASSERT_TRUE(p.waitForReport("dot\n"));
    p.type("n");
    ASSERT_TRUE(p.waitForReport("menu\n"));
    p.settle();
    p.resize(80, 25);
    ::kill(p.pid(), SIGWINCH);
    p.settle();
    ::kill(p.pid(), SIGCONT);
    p.settle();
    p.type("\x03");
    p.wait();
    const std::vector<std::string> sent = sequencesAfterTheBurst(p.output());
    for (const std::string& sequence : sent) {
      EXPECT_NE(std::find(c.takes.begin(), c.takes.end(), sequence), c.takes.end())
          << "sent " << sequence;
    }
    EXPECT_EQ(std::find(sent.begin(), sent.end(), "8t") != sent.end(), c.growsOnRequest);
    const bool alt = std::find(c.takes.begin(), c.takes.end(), "?1036") != c.takes.end();
    EXPECT_EQ(p.output().find(kAltSendsEscapeOn) != std::string::npos, alt);
    EXPECT_EQ(p.output().find("\x1b[?1036r") != std::string::npos, alt) << "put back";
  }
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
