#pragma once
// What the terminal shows: the screen model turned into 80 x 25 terminal cells, each a Unicode
// character and an SGR style. Text mode keeps the model's cells (a 40-column page takes two
// terminal columns a cell); a graphics screen becomes braille cells of 2 x 4 dots (half blocks
// on consoles without braille), with the characters written on it drawn as characters on top.
#include <array>
#include <cstdint>

#include "console/screen.h"

namespace hestiva::terminal {

inline constexpr int kFrameColumns = 80;
inline constexpr int kFrameRows = 25;

// The SGR parameters of a cell. Colours are SGR numbers (30-37 and 90-97 for the foreground,
// 40-47 and 100-107 for the background), 0 for the terminal's own default.
struct Style {
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;
  bool bold = false;
  bool blink = false;
  bool inverse = false;
  friend bool operator==(const Style&, const Style&) = default;
};

struct FrameCell {
  char32_t glyph = U' ';
  Style style{};
  friend bool operator==(const FrameCell&, const FrameCell&) = default;
};

struct Frame {
  std::array<FrameCell, kFrameColumns * kFrameRows> cells{};
  bool cursorVisible = false;
  int cursorRow = 1;  // terminal row and column, 1-based
  int cursorColumn = 1;

  FrameCell& at(int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * kFrameColumns + (column - 1))];
  }
  const FrameCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * kFrameColumns + (column - 1))];
  }
  friend bool operator==(const Frame&, const Frame&) = default;
};

enum class GlyphSet : std::uint8_t {
  Unicode,  // code page 437 as Unicode
  Ascii,    // plain ASCII shapes, where box drawing would take two cells
};

enum class PixelCells : std::uint8_t {
  Braille,     // 2 x 4 dots a cell
  HalfBlocks,  // upper and lower half a cell (the Linux console's fonts have no braille)
};

struct FrameOptions {
  bool colour = true;  // false when NO_COLOR is set: bold, blink and inverse only
  GlyphSet glyphs = GlyphSet::Unicode;
  PixelCells pixels = PixelCells::Braille;
};

// The character a code page 437 code shows as in the given set.
char32_t glyphFor(std::uint8_t code, GlyphSet glyphs);
// The SGR style of a text attribute (background * 16 + foreground, + 128 for blink).
Style styleForAttribute(std::uint8_t attribute, bool colour);
// The braille character of 8 dots; bit (row * 2 + column) is the dot at column 0-1, row 0-3.
char32_t brailleFor(std::uint8_t dots);

Frame composeFrame(const console::Screen& screen, const FrameOptions& options);

}  // namespace hestiva::terminal
