// Taking over the screen at the first present, the start-up probe, and the terminal's answers
// wherever they arrive (see probe.h for what is asked and how the answers are read).
#include <poll.h>

#include <cerrno>

#include "hosts/terminal/raw_mode.h"
#include "hosts/terminal/size_check.h"
#include "hosts/terminal/terminal_host_impl.h"

namespace hestiva::terminal {
namespace {

using std::chrono::milliseconds;

// How long a terminal that does not answer the start-up burst is waited for. Any terminal that
// answers ends the wait at once with its device attributes.
constexpr milliseconds kProbeWait{200};

constexpr std::string_view kAlternateOn = "\x1b[?1049h";

}  // namespace

// Takes over the screen: the alternate screen, or on the main screen the rows that stand there
// scrolled up out of the way; then the width probe.
void TerminalHost::Impl::startDrawing() {
  drawing = true;
  updateSignalLeaveBytes();
  std::string out;
  if (options.alternateScreen) {
    out += kAlternateOn;
  } else {
    const int rows = terminalSize().second;
    out += "\x1b[" + std::to_string(rows) + ";1H";
    out.append(static_cast<std::size_t>(rows), '\n');
  }
  out += keysOn();  // the keypad: Alt waits for the answers
  out += "\x1b[0m\x1b[H\x1b[2J";
  write(out);
  probe();
  takes = whatTheTerminalTakes(answers, term);
  if (takes.altSendsEscape) write(altSendsEscapeOn());
  updateSignalLeaveBytes();
  checkSize();
}

// The start-up burst (see probe.h): the width test, the cell size, the kitty graphics query,
// then the device attributes, whose answer ends the wait. Keys typed meanwhile stay to be read;
// answers that come after the wait are taken out of the keys when they arrive.
void TerminalHost::Impl::probe() {
  write(probeRequest());
  cursorReportExpected = true;
  const Clock::time_point until = Clock::now() + kProbeWait;
  for (;;) {
    if (takeAnswers(keys.bytes(), answers, cursorReportExpected).deviceAttributes) break;
    const auto left = std::chrono::ceil<milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{terminalInput(), POLLIN, 0};
    const int rc = ::poll(&p, 1, static_cast<int>(left));
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) break;
    if (!readSome()) break;
  }
  applyAnswers();
  // A terminal that knows none of the requests may have printed some of them.
  write("\x1b[H\x1b[2K");
}

// What the answers say: ASCII shapes where the box-drawing character did not take one cell, and
// how graphics screens are shown. Called again when answers come late.
void TerminalHost::Impl::applyAnswers() {
  if (answers.cursorColumn) {
    cursorReportExpected = false;
    gridOptions.glyphs = *answers.cursorColumn == 2 ? GlyphSet::Unicode : GlyphSet::Ascii;
  }
  const PixelSize kernelPixels = kernelPixelSize();
  const auto [columns, rows] = terminalSize();
  const std::optional<PixelSize> found = cellSize(answers, kernelPixels, columns, rows);
  Graphics next = chooseGraphics(answers, graphicsOverride, term);
  const bool picturesWanted = next == Graphics::Sixel || next == Graphics::Kitty;
  if (picturesWanted && pictures.fontMissing()) {
    next = term == "linux" ? Graphics::HalfBlocks : Graphics::Braille;
  }
  gridOptions.pixels = next == Graphics::HalfBlocks ? PixelCells::HalfBlocks : PixelCells::Braille;
  std::string erase;
  if (!pictures.choose(next, found.value_or(kDefaultCell), erase)) return;
  write(erase);
  updateSignalLeaveBytes();
  renderer.invalidate();
}

// Whether graphics screens go out as pictures. The console font that pictures draw their
// characters with is read at the first graphics screen; without one, there are no pictures.
bool TerminalHost::Impl::picturesReady() {
  const bool lookedBefore = pictures.fontLooked();
  if (pictures.ready()) return true;
  if (!lookedBefore && pictures.fontMissing()) applyAnswers();
  return false;
}

// After a resize the cell size may have changed too (a new font size): asked again, and until
// the answer comes, taken from the kernel's window size where the terminal sets it. The picture
// is made for it, and drawn by the resize once the size is checked.
void TerminalHost::Impl::askCellSize() {
  answers.cell.reset();
  answers.window.reset();
  write(cellSizeRequest());
  remakeForAnswers();
}

// What the answers say, taken; true when they changed the cell size and the picture was made
// again for it.
bool TerminalHost::Impl::remakeForAnswers() {
  const PixelSize before = pictures.cell();
  applyAnswers();
  return pictures.cell() != before && pictures.remake();
}

// Answers that came after the start-up wait (late ones, or those asked for after a resize):
// where they change the cell size, the picture is made again and drawn.
void TerminalHost::Impl::answersArrived() {
  if (remakeForAnswers() && drawing && !tooSmall) redrawAll();
}

// Takes the terminal's answers out of the bytes read. False while the bytes begin with an answer
// that is still arriving (they are no keys); an answer whose rest does not come is dropped after
// a while.
bool TerminalHost::Impl::takeTerminalAnswers() {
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

}  // namespace hestiva::terminal
