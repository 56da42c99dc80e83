#include "hosts/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "hosts/pixels/console_font.h"
#include "hosts/pixels/frame.h"
#include "hosts/terminal/frame.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/keypad.h"
#include "hosts/terminal/kitty_graphics.h"
#include "hosts/terminal/picture.h"
#include "hosts/terminal/probe.h"
#include "hosts/terminal/renderer.h"

namespace hestiva::terminal {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a terminal that does not answer the start-up burst is waited for. Any terminal that
// answers ends the wait at once with its device attributes.
constexpr milliseconds kProbeWait{200};
// How long the rest of an answer cut off by the line may take before its start is dropped.
constexpr milliseconds kAnswerWait{1000};
// The cell size taken for pictures when the terminal tells none (a VT340's 800 x 480 screen
// of 80 x 24 cells).
constexpr PixelSize kDefaultCell{10, 20};
// How long a resize request may take to show as a new size.
constexpr milliseconds kResizeWait{200};
// Bells waiting to ring, at most; more are dropped.
constexpr std::size_t kMostBells = 4;
// A tone shorter than this that starts while another sounds joins it (the two halves of the
// refusal chirp ring once).
constexpr milliseconds kShortTone{100};
// Keys refused while the terminal is too small ring the bell at most this often.
constexpr milliseconds kRefusalBellGap{250};

constexpr std::string_view kLeaveCommon = "\x1b[0m\x1b[?25h";
constexpr std::string_view kAlternateOn = "\x1b[?1049h";
constexpr std::string_view kAlternateOff = "\x1b[?1049l";
// Alt with a key sends ESC and the key (xterm's and mlterm's Alt would otherwise set the eighth
// bit, and Alt+6 would come as a "¶"): the terminal's own setting is saved first and put back
// at the end, so a user who had it on keeps it.
constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kAltSendsEscapeOff = "\x1b[?1036r";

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

// The terminal back as it was, from a signal handler: the leave bytes, then the saved modes.
void restoreFromSignal() {
  if (g.rawMode == 0) return;
  g.rawMode = 0;
  const auto length = static_cast<std::size_t>(g.leaveLength);
  if (length > 0) {
    [[maybe_unused]] const ssize_t n = ::write(g.outFd, g.leave.data(), length);
  }
  ::tcsetattr(g.inFd, TCSANOW, &g.saved);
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

void onStop(int) {
  const int saved = errno;
  restoreFromSignal();
  setAction(SIGTSTP, SIG_DFL);
  unblock(SIGTSTP);
  ::raise(SIGTSTP);  // stops here until continued
  setAction(SIGTSTP, onStop);
  enterRawFromSignal();
  g.resumed = 1;
  wake();
  errno = saved;
}

void onContinue(int) {
  // The shell may have set its own modes while the program was stopped: raw mode again, and
  // the whole screen drawn again.
  const int saved = errno;
  enterRawFromSignal();
  g.resumed = 1;
  wake();
  errno = saved;
}

void onResize(int) {
  const int saved = errno;
  g.resized = 1;
  wake();
  errno = saved;
}

// Whether a signal was set to be ignored when the program started (a program started in the
// background by a shell without job control ignores SIGINT and SIGQUIT; under nohup, SIGHUP):
// it stays ignored.
bool ignored(int sig) {
  struct sigaction current {};
  ::sigaction(sig, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

void installHandlers() {
  for (int sig : kEndSignals) {
    ::sigaction(sig, nullptr, &g.previous[static_cast<std::size_t>(sig)]);
    if (ignored(sig)) continue;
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
    if (kOtherSignals[i] == SIGTSTP && ignored(SIGTSTP)) continue;  // no suspending here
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

void setLeave(std::string_view bytes) {
  g.leaveLength = 0;
  const std::size_t n = std::min(bytes.size(), g.leave.size());
  std::memcpy(g.leave.data(), bytes.data(), n);
  g.leaveLength = static_cast<std::sig_atomic_t>(n);
}

// Writes all of the bytes, as one write where the terminal takes them so. A terminal that has
// gone away takes nothing, and that is no error here: reading tells.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) return;
    } else {
      return;
    }
  }
}

// The words of a text in lines of at most width characters (a longer word is cut).
std::vector<std::string> wrapWords(std::string_view text, int width) {
  const auto most = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines(1);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    std::string_view word =
        text.substr(at, space == std::string_view::npos ? text.size() - at : space - at);
    at += word.size() + 1;
    while (!word.empty()) {
      std::string& line = lines.back();
      const std::size_t room = line.empty() ? most : most - std::min(most, line.size() + 1);
      if (word.size() <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (line.empty()) {
        line += word.substr(0, most);
        word.remove_prefix(most);
        lines.emplace_back();
      } else {
        lines.emplace_back();
      }
    }
  }
  if (lines.back().empty() && lines.size() > 1) lines.pop_back();
  return lines;
}

// How much more the window needs one way: "one row", "3 columns".
std::string more(int missing, const char* unit) {
  const std::string count = missing == 1 ? "one" : std::to_string(missing);
  return count + " " + unit + (missing == 1 ? "" : "s");
}

}  // namespace

std::string tooSmallMessage(std::string_view program, int columns, int rows) {
  std::string fix;
  if (columns < kFrameColumns) fix = more(kFrameColumns - columns, "column") + " wider";
  if (rows < kFrameRows) {
    if (!fix.empty()) fix += " and ";
    fix += more(kFrameRows - rows, "row") + " taller";
  }
  return std::string(program) + " needs a terminal of at least " + std::to_string(kFrameColumns) +
         " x " + std::to_string(kFrameRows) + " characters; this one is " +
         std::to_string(columns) + " x " + std::to_string(rows) + ". Make the window " + fix + ".";
}

struct TerminalHost::Impl {
  TerminalOptions options;
  FrameOptions frameOptions;
  Renderer renderer;
  Frame current;           // the frame the program showed last
  bool haveFrame = false;  // present has been called
  bool drawing = false;    // the screen has been taken over (alternate screen, cleared)
  bool tooSmall = false;   // the terminal is below 80 x 25: a message stands instead
  bool resizeAsked = false;
  KeyReader keys;  // the bytes read, and the keys they make
  KeypadStrings keypad;
  Clock::time_point refusalBellAfter{};  // when a refused key may ring the bell again
  std::deque<Clock::time_point> bells;   // when each waiting bell rings
  // What the terminal answered, and what follows from it for graphics screens.
  TerminalAnswers answers;
  bool cursorReportExpected = false;  // the width test's answer has not come yet
  bool answerPending = false;         // the bytes read begin with an answer still arriving
  Clock::time_point answerSince{};    // since when
  std::string graphicsOverride;       // HESTIVA_GRAPHICS
  std::string term;                   // TERM
  Graphics graphics = Graphics::Braille;
  std::optional<PictureWriter> pictures;  // when graphics screens are sent as pictures
  PixelSize cell = kDefaultCell;          // the terminal's cell in pixels, for pictures
  std::optional<pixels::Glyphs> glyphs;   // the console font, read at the first picture
  bool glyphsLooked = false;
  std::optional<PixelImage> picture;             // the picture shown last, if it is one
  std::optional<console::Screen> pictureScreen;  // the screen of that picture
  Clock::time_point soundingUntil{};
  bool restored = false;

  // --- output ---

  void write(std::string_view bytes) const { writeAll(g.outFd, bytes); }

  // The keypad in application mode, as terminal programs run it (st's Delete key then sends
  // "ESC [ 3 ~"), and Alt sending ESC; and both given back.
  std::string keysOn() const { return keypad.on + std::string(kAltSendsEscapeOn); }
  std::string keysOff() const { return keypad.off + std::string(kAltSendsEscapeOff); }

  std::pair<int, int> size() const {
    winsize ws{};
    if (::ioctl(g.outFd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
      return {kFrameColumns, kFrameRows};  // a terminal that does not say is taken as large enough
    }
    return {ws.ws_col, ws.ws_row};
  }

  // Takes over the screen: the alternate screen, or on the main screen the rows that stand
  // there scrolled up out of the way; then the width probe.
  void startDrawing() {
    drawing = true;
    setLeave(leaveBytes());
    std::string out;
    if (options.alternateScreen) {
      out += kAlternateOn;
    } else {
      const int rows = size().second;
      out += "\x1b[" + std::to_string(rows) + ";1H";
      out.append(static_cast<std::size_t>(rows), '\n');
    }
    out += keysOn();
    out += "\x1b[0m\x1b[H\x1b[2J";
    write(out);
    probe();
    checkSize();
  }

  // The start-up burst (see probe.h): the width test, the cell size, the kitty graphics query,
  // then the device attributes, whose answer ends the wait. Keys typed meanwhile stay to be
  // read; answers that come after the wait are taken out of the keys when they arrive.
  void probe() {
    write(probeRequest());
    cursorReportExpected = true;
    const Clock::time_point until = Clock::now() + kProbeWait;
    for (;;) {
      if (takeAnswers(keys.bytes(), answers, cursorReportExpected).deviceAttributes) break;
      const auto left = std::chrono::ceil<milliseconds>(until - Clock::now()).count();
      if (left <= 0) break;
      pollfd p{g.inFd, POLLIN, 0};
      const int rc = ::poll(&p, 1, static_cast<int>(left));
      if (rc < 0 && errno == EINTR) continue;
      if (rc <= 0) break;
      if (!readSome()) break;
    }
    applyAnswers();
    // A terminal that knows none of the requests may have printed some of them.
    write("\x1b[H\x1b[2K");
  }

  // What the answers say: ASCII shapes where the box-drawing character did not take one cell,
  // and how graphics screens are shown. Called again when answers come late.
  void applyAnswers() {
    if (answers.cursorColumn) {
      cursorReportExpected = false;
      frameOptions.glyphs = *answers.cursorColumn == 2 ? GlyphSet::Unicode : GlyphSet::Ascii;
    }
    winsize ws{};
    PixelSize kernelPixels;
    if (::ioctl(g.outFd, TIOCGWINSZ, &ws) == 0) kernelPixels = {ws.ws_xpixel, ws.ws_ypixel};
    const auto [columns, rows] = size();
    const std::optional<PixelSize> found = cellSize(answers, kernelPixels, columns, rows);
    Graphics next = chooseGraphics(answers, graphicsOverride, term);
    const bool picturesWanted = next == Graphics::Sixel || next == Graphics::Kitty;
    if (picturesWanted && glyphsLooked && !glyphs) next = fallback();
    frameOptions.pixels =
        next == Graphics::HalfBlocks ? PixelCells::HalfBlocks : PixelCells::Braille;
    const PixelSize nextCell = found.value_or(kDefaultCell);
    if (next == graphics && nextCell == cell) return;
    if (pictures && pictures->showing()) write(pictures->erase());
    graphics = next;
    cell = nextCell;
    pictures.reset();
    if (next == Graphics::Sixel) pictures.emplace(PictureProtocol::Sixel, kFrameRows);
    if (next == Graphics::Kitty) pictures.emplace(PictureProtocol::Kitty, kFrameRows);
    setLeave(leaveBytes());
    renderer.invalidate();
  }

  Graphics fallback() const { return term == "linux" ? Graphics::HalfBlocks : Graphics::Braille; }

  // Whether graphics screens go out as pictures. The console font that pictures draw their
  // characters with is read at the first graphics screen; without one, there are no pictures.
  bool picturesReady() {
    if (!pictures) return false;
    if (!glyphsLooked) {
      glyphsLooked = true;
      glyphs = pixels::findConsoleFont();
      if (!glyphs) applyAnswers();
    }
    return glyphs.has_value();
  }

  // What gives the screen back: keypad, colours, cursor, sixel scrolling, kitty pictures, and
  // the main screen (or, on the main screen, the line under the frame).
  std::string leaveBytes() const {
    std::string out = keysOff();
    out += kLeaveCommon;
    if (graphics == Graphics::Sixel) out += "\x1b[?80l";
    if (graphics == Graphics::Kitty) out += kittyDeleteAll();
    if (options.alternateScreen) {
      out += kAlternateOff;
    } else {
      out += "\x1b[25;1H\r\n";
    }
    return out;
  }

  // The size check: below 80 x 25 the terminal is asked once to grow; if it stays small a
  // message says so, and the program goes on until the terminal is large enough.
  void checkSize() {
    auto [columns, rows] = size();
    if ((columns < kFrameColumns || rows < kFrameRows) && !resizeAsked) {
      resizeAsked = true;
      write("\x1b[8;" + std::to_string(std::max(rows, kFrameRows)) + ";" +
            std::to_string(std::max(columns, kFrameColumns)) + "t");
      const Clock::time_point until = Clock::now() + kResizeWait;
      while (g.resized == 0) {
        const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{g.wakeRead, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) == 0) break;
        drainWake();
      }
      g.resized = 0;
      std::tie(columns, rows) = size();
    }
    const bool small = columns < kFrameColumns || rows < kFrameRows;
    tooSmall = small;
    invalidateScreen();
    if (small) showSmallMessage();
  }

  // In place of the screen: what the terminal lacks and what to do, on a blank screen, in
  // lines no wider than the terminal.
  void showSmallMessage() {
    const auto [columns, rows] = size();
    std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    int row = 0;
    for (const std::string& line :
         wrapWords(tooSmallMessage(options.programName, columns, rows), columns)) {
      if (++row > rows) break;
      if (row > 1) out += "\r\n";
      out += line;
    }
    write(out);
  }

  // What the terminal shows is unknown or about to be cleared: the next draw clears the screen
  // and draws everything, the picture too (kitty pictures are taken away now, as a clear of the
  // screen does not take them with it everywhere).
  void invalidateScreen() {
    if (pictures && pictures->showing()) write(pictures->erase());
    renderer.invalidate();
  }

  // A graphics screen as a picture: the pixel frame of the screen scaled to the cells. The
  // screen is kept, so the picture can be made again when the cell size changes.
  void makePicture(const console::Screen& screen) {
    pictureScreen = screen;
    const PixelImage frame{pixels::kFrameWidth, pixels::kFrameHeight,
                           pixels::drawFrameRgb(screen, *glyphs, {})};
    const std::uint32_t background = screen.mode == console::ScreenMode::Graphics320
                                         ? pixels::paletteRgb(screen.background)
                                         : pixels::paletteRgb(0);
    picture = scaleImage(frame, kFrameColumns * cell.width, kFrameRows * cell.height, background);
  }

  void draw() {
    if (tooSmall || !haveFrame) return;
    std::string out;
    if (picture && pictures) {
      // The cells under a picture are blank; a screen cleared first costs no bytes for them.
      if (!pictures->showing()) renderer.invalidate();
      pictures->setLastRowInOneBand(sixelBandsStopAtLastRow(answers) &&
                                    size().second == kFrameRows);
      out = renderer.render(current);
      out += pictures->render(*picture, cell.width, cell.height);
      renderer.forgetCursor();  // a picture moves the cursor in its own way
    } else {
      if (pictures && pictures->showing()) {
        out = pictures->erase();
        renderer.invalidate();
      }
      out += renderer.render(current);
    }
    write(out);
  }

  void redrawAll() {
    invalidateScreen();
    draw();
  }

  void drainWake() const {
    char buffer[64];
    while (::read(g.wakeRead, buffer, sizeof buffer) > 0) {
    }
  }

  // Resize and resume, noted by the signal handlers, served in the program's own flow.
  void serviceSignals() {
    if (!drawing) return;
    if (g.resumed != 0) {
      g.resumed = 0;
      g.resized = 0;
      write((options.alternateScreen ? std::string(kAlternateOn) : std::string()) + keysOn());
      invalidateScreen();
      tooSmall = false;
      checkSize();
      draw();
    }
    if (g.resized != 0) {
      g.resized = 0;
      if (pictures) askCellSize();
      checkSize();
      redrawAll();
    }
  }

  // After a resize the cell size may have changed too (a new font size): asked again, and until
  // the answer comes, taken from the kernel's window size where the terminal sets it.
  void askCellSize() {
    answers.cell.reset();
    answers.window.reset();
    write(cellSizeRequest());
    answersArrived();
  }

  // Answers that came after the start-up wait (late ones, or those asked for after a resize):
  // where they change the cell size, the picture is made again.
  void answersArrived() {
    const PixelSize before = cell;
    applyAnswers();
    if (cell == before || !picture || !pictureScreen || !pictures) return;
    makePicture(*pictureScreen);
    if (drawing && !tooSmall) redrawAll();
  }

  // Takes the terminal's answers out of the bytes read. False while the bytes begin with an
  // answer that is still arriving (they are no keys); an answer whose rest does not come is
  // dropped after a while.
  bool takeTerminalAnswers() {
    std::string& bytes = keys.bytes();
    const std::size_t before = bytes.size();
    const TakenAnswers taken = takeAnswers(bytes, answers, cursorReportExpected);
    if (bytes.size() != before) answersArrived();
    if (taken.unfinished == std::string::npos) {
      answerPending = false;
      return true;
    }
    const Clock::time_point now = Clock::now();
    if (!answerPending) answerSince = now;
    answerPending = true;
    if (now - answerSince >= kAnswerWait) {
      bytes.erase(taken.unfinished);
      answerPending = false;
      return true;
    }
    return taken.unfinished > 0;
  }

  // --- input ---

  // Reads what the terminal has; false when it has gone away.
  bool readSome() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(g.inFd, buffer, sizeof buffer);
      if (n > 0) {
        keys.add(std::string_view(buffer, static_cast<std::size_t>(n)), Clock::now());
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return true;
      return false;
    }
  }

  // The next key of the bytes read, serving the host's own keys on the way. While the
  // terminal is too small no key reaches the program (a person cannot see what it would do):
  // each is refused with the bell; Ctrl-C, Ctrl-Z and Ctrl-L keep their meaning.
  std::optional<console::KeyPress> takeKey() {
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
          if (!ignored(SIGTSTP)) ::raise(SIGTSTP);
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

  void refuseKey() {
    const Clock::time_point now = Clock::now();
    if (now < refusalBellAfter) return;
    write("\a");
    refusalBellAfter = now + kRefusalBellGap;
  }

  // --- bell ---

  void ringDueBells() {
    const Clock::time_point now = Clock::now();
    bool ring = false;
    while (!bells.empty() && bells.front() <= now) {
      bells.pop_front();
      ring = true;
    }
    if (ring) write("\a");
  }
};

TerminalHost::TerminalHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TerminalHost::~TerminalHost() {
  restore();
  removeHandlers();
  g.open = 0;
  if (g.wakeRead >= 0) ::close(g.wakeRead);
  if (g.wakeWrite >= 0) ::close(g.wakeWrite);
  g.wakeRead = g.wakeWrite = -1;
}

void TerminalHost::present(const console::Screen& screen) {
  Impl& m = *impl_;
  if (m.restored) return;
  if (!m.drawing) m.startDrawing();
  m.serviceSignals();
  if (screen.mode != console::ScreenMode::Text && m.picturesReady()) {
    m.current = Frame{};
    m.makePicture(screen);
  } else {
    m.current = composeFrame(screen, m.frameOptions);
    m.picture.reset();
    m.pictureScreen.reset();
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
    if (!m.bells.empty()) until = std::min(until, m.bells.front());
    int wait = -1;
    if (until != Clock::time_point::max()) {
      // Rounded up, so the wait never ends a little early and turns into a busy loop.
      const auto left =
          std::chrono::ceil<milliseconds>(std::max(until - now, Clock::duration{0})).count();
      wait = static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
    }
    std::array<pollfd, 2> fds = {pollfd{g.inFd, POLLIN, 0}, pollfd{g.wakeRead, POLLIN, 0}};
    const int rc = ::poll(fds.data(), fds.size(), wait);
    if (rc < 0) {
      if (errno == EINTR) continue;
      throw console::ProgramStop{129};
    }
    if ((fds[1].revents & POLLIN) != 0) m.drainWake();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !m.readSome()) {
      throw console::ProgramStop{129};  // the terminal has gone away
    }
  }
}

void TerminalHost::beep(int, int milliseconds) {
  Impl& m = *impl_;
  if (m.restored) return;
  const Clock::time_point now = Clock::now();
  const auto length = std::chrono::milliseconds{std::clamp(milliseconds, 1, 2000)};
  if (m.soundingUntil <= now) {
    m.write("\a");
    m.soundingUntil = now + length;
    return;
  }
  if (length < kShortTone) return;  // joins the tone that sounds
  if (m.bells.size() >= kMostBells) return;
  m.bells.push_back(m.soundingUntil);
  m.soundingUntil += length;
}

console::LocalTime TerminalHost::now() {
  return console::localTimeNow();
}

void TerminalHost::restore() {
  Impl& m = *impl_;
  if (m.restored) return;
  m.restored = true;
  if (g.rawMode == 0) return;
  // Step by step: each step is tried whatever became of the one before.
  std::string out;
  if (m.drawing) {
    out += m.keysOff();
    out += kLeaveCommon;
    if (m.graphics == Graphics::Sixel) out += "\x1b[?80l";
    if (m.graphics == Graphics::Kitty) out += kittyDeleteAll();
    if (m.options.alternateScreen) {
      out += kAlternateOff;
    } else if (const auto& last = m.renderer.lastFrame(); last && !m.tooSmall) {
      // The prompt that follows goes under the last row with anything on it.
      int row = kFrameRows;
      while (row > 0) {
        bool blank = true;
        for (int c = 1; c <= kFrameColumns && blank; ++c) blank = last->at(row, c) == FrameCell{};
        if (!blank) break;
        --row;
      }
      out += row == 0 ? std::string("\x1b[H") : "\x1b[" + std::to_string(row) + ";1H\r\n";
    } else {
      out += "\r\n";
    }
  }
  g.wantRaw = 0;
  g.leaveLength = 0;
  g.rawMode = 0;
  writeAll(g.outFd, out);
  ::tcsetattr(g.inFd, TCSADRAIN, &g.saved);
}

namespace {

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

// What the environment asks of the presentation: the terminal's kind and keypad strings,
// NO_COLOR, HESTIVA_GRAPHICS.
std::unique_ptr<TerminalHost::Impl> hostFromEnvironment(const TerminalOptions& options) {
  auto impl = std::make_unique<TerminalHost::Impl>();
  impl->options = options;
  impl->keypad = keypadStringsForTerminal(std::getenv("TERM"));
  if (const char* noColour = std::getenv("NO_COLOR"); noColour != nullptr && *noColour != '\0') {
    impl->frameOptions.colour = false;
  }
  if (const char* term = std::getenv("TERM"); term != nullptr) impl->term = term;
  if (const char* graphics = std::getenv("HESTIVA_GRAPHICS"); graphics != nullptr) {
    impl->graphicsOverride = graphics;
  }
  // Until the terminal has answered: the fallback of its kind.
  if (impl->term == "linux") impl->frameOptions.pixels = PixelCells::HalfBlocks;
  return impl;
}

}  // namespace

std::unique_ptr<TerminalHost> openTerminalHost(TerminalOptions options) {
  const char* name = options.programName != nullptr ? options.programName : "Hestiva";
  options.programName = name;
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "%s: needs a terminal on standard input and output\n", name);
    return nullptr;
  }
  if (g.open != 0) {
    std::fprintf(stderr, "%s: the terminal is already in use\n", name);
    return nullptr;
  }
  termios saved{};
  int wakePipe[2];
  if (::tcgetattr(STDIN_FILENO, &saved) != 0 || !openWakePipe(wakePipe) ||
      !enterRawMode(saved, wakePipe)) {
    std::fprintf(stderr, "%s: cannot set up the terminal: %s\n", name, std::strerror(errno));
    return nullptr;
  }
  return std::make_unique<TerminalHost>(hostFromEnvironment(options));
}

}  // namespace hestiva::terminal
