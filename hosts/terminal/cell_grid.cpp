#include "hosts/terminal/cell_grid.h"

#include <algorithm>
#include <string_view>

#include "console/cp437.h"

namespace hestiva::terminal {
namespace {

using console::Screen;
using console::ScreenMode;

// The adapter's colour numbers (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 white) in the order of the terminal's SGR colours (black, red, green, yellow, blue,
// magenta, cyan, white).
constexpr std::array<std::uint8_t, 8> kSgrColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Plain ASCII shapes of the codes whose Unicode form may take two cells: accented letters lose
// their accents, lines become "-", "=" and "|", corners and crossings "+", shades and blocks
// ".", ":", "%" and "#".
// clang-format off
constexpr std::string_view kAsciiLow = " oo******o******><|!PS-|^v><L-^v";
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA" "EaAooouuyOUcLYPf" "aiounNao?--?\?!<>" ".:%|++++++|+++++"
    "++++-++++++++=++" "+++++++++++#####" "aBGpSsutFOOd8fen" "=+><()/~o..vn2# ";
// clang-format on

// Bits of the Unicode braille dots, indexed by row * 2 + column.
constexpr std::array<std::uint8_t, 8> kBrailleBit = {0x01, 0x08, 0x02, 0x10,
                                                     0x04, 0x20, 0x40, 0x80};

std::uint8_t backgroundSgr(int colour) {
  if (colour <= 0) return 0;
  if (colour < 8)
    return static_cast<std::uint8_t>(40 + kSgrColour[static_cast<std::size_t>(colour)]);
  return static_cast<std::uint8_t>(100 + kSgrColour[static_cast<std::size_t>(colour & 7)]);
}

// A dot colour of the graphics screens (an adapter colour 0-15) over the given background.
Style pixelStyle(int colour, std::uint8_t background, bool useColour) {
  Style s;
  if (!useColour) return s;
  s.background = background;
  const int base = colour & 7;
  s.bold = colour >= 8;
  if (base == 7 && background == 0) return s;
  s.foreground = static_cast<std::uint8_t>(30 + kSgrColour[static_cast<std::size_t>(base)]);
  return s;
}

bool pageUsable(const Screen& screen, int page) {
  return page >= 0 && page < static_cast<int>(screen.pages.size()) &&
         screen.pages[static_cast<std::size_t>(page)].size() >=
             static_cast<std::size_t>(console::kRows * screen.width);
}

// Terminal columns a cell of the text grid takes: two at 40 columns, one at 80; 0 for a grid of
// any other width, which is not drawn.
int columnsPerCell(const Screen& screen) {
  return screen.width == 40 ? 2 : screen.width == 80 ? 1 : 0;
}

// Puts a cell of the text grid at row r, column c into its terminal columns; the second column
// of a 40-column cell is a space in the cell's style.
void putGridCell(CellGrid& grid, int step, int r, int c, char32_t glyph, const Style& style) {
  const int column = (c - 1) * step + 1;
  grid.at(r, column) = {glyph, style};
  if (step == 2) grid.at(r, column + 1) = {U' ', style};
}

void composeText(const Screen& screen, const GridOptions& options, CellGrid& grid) {
  const int step = columnsPerCell(screen);
  if (step == 0 || !pageUsable(screen, screen.visiblePage)) return;
  for (int r = 1; r <= kGridRows; ++r) {
    for (int c = 1; c <= screen.width; ++c) {
      const console::Cell& cell = screen.visibleCell(r, c);
      putGridCell(grid, step, r, c, glyphFor(cell.code, options.glyphs),
                  styleForAttribute(cell.attr, options.colour));
    }
  }
  grid.cursorVisible = screen.cursorVisible;
  grid.cursorRow = std::clamp(screen.cursorRow, 1, kGridRows);
  grid.cursorColumn = (std::clamp(screen.cursorColumn, 1, screen.width) - 1) * step + 1;
}

char32_t pixelGlyph(std::uint8_t dots, const GridOptions& options) {
  if (dots == 0) return U' ';
  const bool top = (dots & 0x0F) != 0;
  const bool bottom = (dots & 0xF0) != 0;
  if (options.glyphs == GlyphSet::Ascii) return top && bottom ? U':' : top ? U'\'' : U'.';
  if (options.pixels == PixelCells::HalfBlocks) {
    return top && bottom ? U'\u2588' : top ? U'\u2580' : U'\u2584';
  }
  return brailleFor(dots);
}

void composeGraphics(const Screen& screen, const GridOptions& options, CellGrid& grid) {
  const bool dots320 = screen.mode == ScreenMode::Graphics320;
  const int pixelWidth = screen.pixelWidth;
  const int pixelHeight = screen.pixelHeight;
  const std::uint8_t background =
      options.colour && dots320 ? backgroundSgr(screen.background) : std::uint8_t{0};
  const bool havePixels = pixelWidth >= kGridColumns && pixelHeight >= kGridRows &&
                          screen.pixels.size() >= static_cast<std::size_t>(pixelWidth) *
                                                      static_cast<std::size_t>(pixelHeight);
  const int cellWidth = havePixels ? pixelWidth / kGridColumns : 0;
  const int cellHeight = havePixels ? pixelHeight / kGridRows : 0;
  for (int tr = 0; tr < kGridRows; ++tr) {
    for (int tc = 0; tc < kGridColumns; ++tc) {
      std::uint8_t dots = 0;
      std::array<int, 4> count{};
      for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
          const std::uint8_t v = screen.pixel(tc * cellWidth + x, tr * cellHeight + y);
          if (v == 0) continue;
          const int dotRow = y * 4 / cellHeight;
          const int dotColumn = x * 2 / cellWidth;
          dots = static_cast<std::uint8_t>(dots | (1u << (dotRow * 2 + dotColumn)));
          ++count[std::min<std::size_t>(v, 3)];
        }
      }
      // The cell takes the colour most of its dots have.
      int value = 1;
      for (int v = 2; v <= 3; ++v) {
        if (count[static_cast<std::size_t>(v)] > count[static_cast<std::size_t>(value)]) value = v;
      }
      const int colour = dots320 ? screen.dotColour(value) : 7;
      const Style style = dots == 0 ? pixelStyle(7, background, options.colour)
                                    : pixelStyle(colour, background, options.colour);
      grid.at(tr + 1, tc + 1) = {pixelGlyph(dots, options), style};
    }
  }
  // Characters written on the graphics grid, in the text colour: 3 in the 320-dot mode, 1
  // (white) in the 640-dot mode. A 40-column cell spans two terminal columns.
  const int step = columnsPerCell(screen);
  if (step == 0 || !pageUsable(screen, 0)) return;
  const Style textStyle = pixelStyle(dots320 ? screen.dotColour(3) : 7, background, options.colour);
  for (int r = 1; r <= kGridRows; ++r) {
    for (int c = 1; c <= screen.width; ++c) {
      const std::uint8_t code = screen.cell(0, r, c).code;
      if (code == 0 || code == ' ' || code == 255) continue;
      putGridCell(grid, step, r, c, glyphFor(code, options.glyphs), textStyle);
    }
  }
}

}  // namespace

char32_t glyphFor(std::uint8_t code, GlyphSet glyphs) {
  if (glyphs == GlyphSet::Unicode) return console::cp437ToUnicode(code);
  if (code < 32) return static_cast<unsigned char>(kAsciiLow[code]);
  if (code == 127) return U'^';
  if (code < 127) return code;
  return static_cast<unsigned char>(kAsciiHigh[static_cast<std::size_t>(code - 128)]);
}

Style styleForAttribute(std::uint8_t attribute, bool colour) {
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  Style s;
  s.blink = (attribute & 128) != 0;
  if (!colour) {
    s.bold = foreground >= 8;
    s.inverse = background != 0;
    return s;
  }
  s.background = backgroundSgr(background);
  if (foreground == 8) {
    s.foreground = 90;  // dark grey: bold black is invisible on many terminals
    return s;
  }
  s.bold = foreground > 8;
  const int base = foreground & 7;
  // The normal white on black is the terminal's own text colour.
  if (!(base == 7 && background == 0)) {
    s.foreground = static_cast<std::uint8_t>(30 + kSgrColour[static_cast<std::size_t>(base)]);
  }
  return s;
}

char32_t brailleFor(std::uint8_t dots) {
  unsigned bits = 0;
  for (std::size_t i = 0; i < kBrailleBit.size(); ++i) {
    if ((dots >> i) & 1u) bits |= kBrailleBit[i];
  }
  return static_cast<char32_t>(0x2800u + bits);
}

CellGrid composeGrid(const Screen& screen, const GridOptions& options) {
  CellGrid grid;
  if (screen.mode == ScreenMode::Text) {
    composeText(screen, options, grid);
  } else {
    composeGraphics(screen, options, grid);
  }
  return grid;
}

}  // namespace hestiva::terminal
