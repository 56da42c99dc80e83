// The bytes that bring the terminal to the next screen (the changed cells, the picture's changed
// strips, in one write), what keys and the screen are set to while the host draws, and the bytes
// that give all of it back.
#include "hosts/terminal/kitty_graphics.h"
#include "hosts/terminal/raw_mode.h"
#include "hosts/terminal/size_check.h"
#include "hosts/terminal/terminal_host_impl.h"

namespace hestiva::terminal {
namespace {

constexpr std::string_view kLeaveCommon = "\x1b[0m\x1b[?25h";
constexpr std::string_view kAlternateOff = "\x1b[?1049l";
// Alt with a key sends ESC and the key (xterm's and mlterm's Alt would otherwise set the eighth
// bit, and Alt+6 would come as a "¶"): the terminal's own setting is saved first and put back at
// the end, so a user who had it on keeps it.
constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kAltSendsEscapeOff = "\x1b[?1036r";
// Where a signal leaves the cursor on the main screen: under the screen's last row.
constexpr std::string_view kUnderLastRow = "\x1b[25;1H\r\n";

}  // namespace

void TerminalHost::Impl::write(std::string_view bytes) const {
  writeToTerminal(bytes);
}

// The keypad in application mode, as terminal programs run it (st's Delete key then sends
// "ESC [ 3 ~"), and Alt sending ESC; and both given back.
std::string TerminalHost::Impl::keysOn() const {
  return keypad.on + std::string(takes.altSendsEscape ? kAltSendsEscapeOn : "");
}
std::string TerminalHost::Impl::keysOff() const {
  return keypad.off + std::string(takes.altSendsEscape ? kAltSendsEscapeOff : "");
}
std::string TerminalHost::Impl::altSendsEscapeOn() const {
  return std::string(kAltSendsEscapeOn);
}

// What gives the screen back: keypad, colours, cursor, sixel scrolling, kitty pictures, and the
// main screen (or, on the main screen, where the cursor goes for what follows).
std::string TerminalHost::Impl::leaveBytes(std::string_view mainScreenEnd) const {
  std::string out = keysOff();
  out += kLeaveCommon;
  if (pictures.graphics() == Graphics::Sixel) out += "\x1b[?80l";
  if (pictures.graphics() == Graphics::Kitty) out += kittyDeleteAll();
  if (options.alternateScreen) {
    out += kAlternateOff;
  } else {
    out += mainScreenEnd;
  }
  return out;
}

// The leave bytes that a signal handler writes, kept up to date with what they undo.
void TerminalHost::Impl::updateSignalLeaveBytes() const {
  setSignalLeaveBytes(leaveBytes(kUnderLastRow));
}

// The leave bytes at the end of the program: on the main screen, the prompt that follows goes
// under the last row with anything on it (on the next line when no screen stands).
std::string TerminalHost::Impl::endOfProgramLeaveBytes() const {
  if (!drawing) return {};
  const auto& last = renderer.lastGrid();
  if (options.alternateScreen || !last || tooSmall) return leaveBytes("\r\n");
  int row = kGridRows;
  while (row > 0) {
    bool blank = true;
    for (int c = 1; c <= kGridColumns && blank; ++c) blank = last->at(row, c) == GridCell{};
    if (!blank) break;
    --row;
  }
  return leaveBytes(row == 0 ? std::string("\x1b[H") : "\x1b[" + std::to_string(row) + ";1H\r\n");
}

// What the terminal shows is unknown or about to be cleared: the next draw clears the screen and
// draws everything, the picture too (kitty pictures are taken away now, as a clear of the screen
// does not take them with it everywhere).
void TerminalHost::Impl::invalidateScreen() {
  write(pictures.eraseShowing());
  renderer.invalidate();
}

void TerminalHost::Impl::draw() {
  // A terminal made too small whose resize is not yet served (its signal comes a moment after
  // the new size, or answers arrive first): the message now, and nothing drawn on it, least of
  // all a picture, which some terminals keep through the message's erase.
  if (!tooSmall && drawing) {
    const auto [columns, rows] = terminalSize();
    if (isTooSmall(columns, rows)) checkSize();
  }
  if (tooSmall || !haveFrame) return;
  std::string out;
  if (pictures.havePicture()) {
    const bool lastRowLimited =
        sixelBandsStopAtLastRow(answers) && terminalSize().second == kGridRows;
    if (pictures.lastRowChangesKind(lastRowLimited)) invalidateScreen();
    // The cells under a picture are blank; a screen cleared first costs no bytes for them.
    if (!pictures.showing()) renderer.invalidate();
    out = renderer.render(current);
    out += pictures.render(lastRowLimited, gridOptions.glyphs);
    renderer.forgetCursor();  // a picture moves the cursor in its own way
    if (pictures.lastRowIsText()) renderer.forgetStyle();
  } else {
    if (pictures.showing()) {
      out = pictures.eraseShowing();
      renderer.invalidate();
    }
    out += renderer.render(current);
  }
  write(out);
}

void TerminalHost::Impl::redrawAll() {
  invalidateScreen();
  draw();
}

}  // namespace hestiva::terminal
