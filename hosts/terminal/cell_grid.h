#pragma once
// What the terminal shows: the screen model turned into 80 x 25 terminal cells, each a Unicode
// character and an SGR style. Text mode keeps the model's cells (a 40-column page takes two
// terminal columns a cell); a graphics screen becomes braille cells of 2 x 4 dots (half blocks
// on consoles without braille), with the characters written on it drawn as characters on top.
#include <array>
#include <cstdint>

#include "console/screen.h"

namespace hestiva::terminal {

inline constexpr int kGridColumns = 80;
inline constexpr int kGridRows = 25;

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

struct GridCell {
  char32_t glyph = U' ';
  Style style{};
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

struct CellGrid {
  std::array<GridCell, kGridColumns * kGridRows> cells{};
  bool cursorVisible = false;
  int cursorRow = 1;  // terminal row and column, 1-based
  int cursorColumn = 1;

  GridCell& at(int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * kGridColumns + (column - 1))];
  }
  const GridCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * kGridColumns + (column - 1))];
  }
  friend bool operator==(const CellGrid&, const CellGrid&) = default;
};

enum class GlyphSet : std::uint8_t {
  Unicode,  // code page 437 as Unicode
  Ascii,    // plain ASCII shapes, where box drawing would take two cells
};

enum class PixelCells : std::uint8_t {
  Braille,     // 2 x 4 dots a cell
  HalfBlocks,  // upper and lower half a cell (the Linux console's fonts have no braille)
};

struct GridOptions {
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

CellGrid composeGrid(const console::Screen& screen, const GridOptions& options);

}  // namespace hestiva::terminal
