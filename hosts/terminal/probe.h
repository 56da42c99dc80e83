#pragma once
// What the host asks the terminal at start-up, and what it makes of the answers. Everything is
// asked in one burst that ends with the primary device-attributes request, which every
// VT100-class terminal answers, and answers after the requests before it: so the wait ends the
// moment that answer arrives, and only a terminal that answers nothing waits the full limit.
//
// The burst: one box-drawing character and a cursor position request (the width test: a
// terminal that moves two cells, or three without UTF-8, gets ASCII shapes), the cell size in
// pixels (CSI 16 t), the text area's size in pixels (CSI 14 t), the kitty graphics query (a=q),
// the terminal's name and version (CSI > 0 q), then the device attributes (CSI c). Terminals skip
// the requests they do not know.
//
// The parsing and the choice of how pictures are shown are pure functions, so they can be
// checked against the answers of real terminals.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hestiva::terminal {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct TerminalAnswers {
  std::optional<int> cursorColumn;  // where the cursor stood after the probe character
  std::optional<PixelSize> cell;    // CSI 16 t: "CSI 6 ; height ; width t"
  std::optional<PixelSize> window;  // CSI 14 t: "CSI 4 ; height ; width t"
  bool kittyGraphics = false;       // the kitty graphics query was answered OK
  std::string version;              // CSI > 0 q: "DCS > | name(version) ST"
  bool deviceAttributes = false;    // the primary device attributes arrived
  std::vector<int> attributes;      // their numbers after "CSI ?" (the class first)
};

// How graphics screens are shown.
enum class Graphics : unsigned char {
  Braille,     // braille cells of 2 x 4 dots, text on top as characters
  HalfBlocks,  // upper and lower half blocks (consoles without braille)
  Sixel,       // the host frame as a sixel picture
  Kitty,       // the host frame as a kitty graphics protocol picture
};

// The bytes of the start-up burst (written at the top left; the caller erases the row after).
std::string probeRequest();

// The answers the host asks for whenever it needs the cell size again (after a resize).
std::string cellSizeRequest();

struct TakenAnswers {
  bool deviceAttributes = false;  // the device attributes were among the answers taken
  // Where an answer begins that the bytes end before finishing (npos when none): the bytes
  // from there are no keys, and wait for the rest of the answer.
  std::size_t unfinished = std::string::npos;
};

// Takes every complete answer of the terminal out of bytes, wherever it stands among the keys,
// and notes it in answers. A cursor position report is taken only while one is expected (the
// same bytes are F3 with modifiers in xterm's key forms).
TakenAnswers takeAnswers(std::string& bytes, TerminalAnswers& answers, bool cursorReportExpected);

// The choice of how graphics screens are shown, from the answers, a graphics override ("sixel",
// "kitty", "braille", "blocks"; anything else is no override) and the terminal's name. Kitty's
// protocol where its query was answered; else sixel where the device attributes list 4;
// otherwise half blocks on the Linux console and braille elsewhere.
Graphics chooseGraphics(const TerminalAnswers& answers, std::string_view override,
                        std::string_view term);

// Whether the terminal draws no sixel band that starts below the top of its last text row
// (xterm: in display mode such bands are left out, in scrolling mode they scroll the screen), so
// that a picture's last cell row at the bottom of the screen must fit in one band of six rows.
bool sixelBandsStopAtLastRow(const TerminalAnswers& answers);

// What the host may send beyond the screen itself, by what the answers and TERM tell of the
// terminal. A terminal nothing is known of is taken as one of xterm's kind.
struct TerminalTakes {
  // Alt sending ESC (xterm's mode 1036, saved with XTSAVE and put back with XTRESTORE): xterm's
  // own, which mlterm and foot share. Not for kitty, the terminals that answer its graphics
  // query (their Alt sends ESC already), tmux or the Linux console, none of which know it.
  bool altSendsEscape = true;
  // The request to grow the window (CSI 8 t): not for kitty, which does not resize on request,
  // nor for tmux and the Linux console, which have no window to grow.
  bool resizeRequest = true;
  friend bool operator==(const TerminalTakes&, const TerminalTakes&) = default;
};
TerminalTakes whatTheTerminalTakes(const TerminalAnswers& answers, std::string_view term);

// The size of one character cell in pixels: the terminal's own answer, else its text area's
// size (from CSI 14 t, or from the kernel's window size where the terminal sets it) divided by
// its columns and rows. nullopt when nothing tells.
std::optional<PixelSize> cellSize(const TerminalAnswers& answers, PixelSize kernelPixels,
                                  int columns, int rows);

}  // namespace hestiva::terminal
