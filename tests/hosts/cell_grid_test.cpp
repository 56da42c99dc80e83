#include "hosts/terminal/cell_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "tests/support/screens.h"

namespace hestiva::terminal {
namespace {

using console::Cell;
using console::Screen;
using console::ScreenMode;
using testing::blankGraphicsScreen;
using testing::blankTextScreen;

void put(Screen& s, int page, int row, int column, std::string_view text, std::uint8_t attr = 7) {
  for (char ch : text) {
    s.pages[static_cast<std::size_t>(page)]
           [static_cast<std::size_t>((row - 1) * s.width + column - 1)] =
        Cell{static_cast<std::uint8_t>(ch), attr};
    ++column;
  }
}

void setPixel(Screen& s, int x, int y, std::uint8_t v = 1) {
  s.pixels[static_cast<std::size_t>(y * s.pixelWidth + x)] = v;
}

TEST(TerminalGlyphs, CodePage437AsUnicode) {
  struct Case {
    std::uint8_t code;
    char32_t unicode;
  };
  // The setup frame's lines, the bar chart's shades and blocks, the control-range symbols.
  const Case cases[] = {{'A', U'A'},      {201, U'\u2554'}, {205, U'\u2550'}, {187, U'\u2557'},
                        {186, U'\u2551'}, {199, U'\u255F'}, {196, U'\u2500'}, {182, U'\u2562'},
                        {200, U'\u255A'}, {188, U'\u255D'}, {176, U'\u2591'}, {177, U'\u2592'},
                        {178, U'\u2593'}, {219, U'\u2588'}, {223, U'\u2580'}, {220, U'\u2584'},
                        {1, U'\u263A'},   {3, U'\u2665'},   {30, U'\u25B2'},  {127, U'\u2302'},
                        {130, U'\u00E9'}, {227, U'\u03C0'}, {248, U'\u00B0'}, {0, U' '}};
  for (const Case& c : cases) {
    EXPECT_EQ(glyphFor(c.code, GlyphSet::Unicode), c.unicode) << int{c.code};
  }
}

TEST(TerminalGlyphs, AsciiShapesWhereBoxCharactersAreWide) {
  struct Case {
    std::uint8_t code;
    char32_t ascii;
  };
  const Case cases[] = {
      {'A', U'A'}, {201, U'+'}, {205, U'='}, {186, U'|'}, {196, U'-'}, {179, U'|'}, {197, U'+'},
      {218, U'+'}, {176, U'.'}, {177, U':'}, {178, U'%'}, {219, U'#'}, {223, U'#'}, {130, U'e'},
      {154, U'U'}, {241, U'+'}, {248, U'o'}, {16, U'>'},  {30, U'^'},  {0, U' '},   {255, U' '}};
  for (const Case& c : cases) {
    EXPECT_EQ(glyphFor(c.code, GlyphSet::Ascii), c.ascii) << int{c.code};
  }
  // Nothing of the ASCII set is wider than a cell.
  for (int code = 0; code < 256; ++code) {
    const char32_t g = glyphFor(static_cast<std::uint8_t>(code), GlyphSet::Ascii);
    EXPECT_TRUE(g >= 32 && g < 127) << code;
  }
}

TEST(TerminalStyles, AttributesAsSgr) {
  struct Case {
    std::uint8_t attr;
    bool colour;
    Style style;
  };
  // clang-format off
  const Case cases[] = {
      {7, true, {}},                                     // the normal 7 on 0: the terminal's own
      {15, true, {0, 0, true, false, false}},            // bright
      {135, true, {0, 0, false, true, false}},           // 23 on 0: blinking
      {0x1F, true, {37, 44, true, false, false}},        // bright white on blue
      {0x70, true, {30, 47, false, false, false}},       // black on white
      {0x04, true, {31, 0, false, false, false}},        // red
      {0x0E, true, {33, 0, true, false, false}},         // yellow: bright brown
      {0x08, true, {90, 0, false, false, false}},        // dark grey
      {0x9E, true, {33, 44, true, true, false}},
      {15, false, {0, 0, true, false, false}},           // NO_COLOR keeps bright and blink
      {135, false, {0, 0, false, true, false}},
      {0x1E, false, {0, 0, true, false, true}},          // and shows a background as inverse
      {0x02, false, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(styleForAttribute(c.attr, c.colour), c.style)
        << "attribute " << int{c.attr} << (c.colour ? "" : " without colour");
  }
}

TEST(TerminalFrame, TextScreenAtTheTopLeftWithItsCursor) {
  Screen s = blankTextScreen();
  put(s, 0, 1, 1, " Hestiva (Ver. 1.20)");
  put(s, 0, 25, 1, "  Are you SURE you want to exit? ", 135);
  put(s, 0, 5, 8, "\xc9\xcd\xbb", 15);
  s.cursorRow = 22;
  s.cursorColumn = 48;
  s.cursorVisible = true;
  const CellGrid f = composeGrid(s, {});
  EXPECT_EQ(f.at(1, 2).glyph, U'H');
  EXPECT_EQ(f.at(1, 2).style, Style{});
  EXPECT_EQ(f.at(25, 3).glyph, U'A');
  EXPECT_TRUE(f.at(25, 3).style.blink);
  EXPECT_EQ(f.at(5, 8).glyph, U'\u2554');
  EXPECT_EQ(f.at(5, 9).glyph, U'\u2550');
  EXPECT_EQ(f.at(5, 10).glyph, U'\u2557');
  EXPECT_TRUE(f.at(5, 10).style.bold);
  EXPECT_TRUE(f.cursorVisible);
  EXPECT_EQ(f.cursorRow, 22);
  EXPECT_EQ(f.cursorColumn, 48);
}

TEST(TerminalFrame, TheVisiblePageIsShown) {
  Screen s = blankTextScreen();
  put(s, 0, 1, 1, "menu");
  put(s, 1, 1, 1, "help");
  s.visiblePage = 1;
  EXPECT_EQ(composeGrid(s, {}).at(1, 1).glyph, U'h');
  s.visiblePage = 0;
  EXPECT_EQ(composeGrid(s, {}).at(1, 1).glyph, U'm');
}

TEST(TerminalFrame, FortyColumnsTakeTwoTerminalColumnsACell) {
  Screen s = blankTextScreen(40);
  put(s, 0, 3, 1, "AB", 0x1F);
  put(s, 0, 3, 40, "Z");
  s.cursorRow = 3;
  s.cursorColumn = 3;
  s.cursorVisible = true;
  const CellGrid f = composeGrid(s, {});
  EXPECT_EQ(f.at(3, 1).glyph, U'A');
  EXPECT_EQ(f.at(3, 2).glyph, U' ');
  EXPECT_EQ(f.at(3, 2).style.background, 44);  // the cell's background spans both columns
  EXPECT_EQ(f.at(3, 3).glyph, U'B');
  EXPECT_EQ(f.at(3, 79).glyph, U'Z');
  EXPECT_EQ(f.cursorColumn, 5);
}

TEST(TerminalFrame, BrailleDotsOfA640DotScreen) {
  Screen s = blankGraphicsScreen(ScreenMode::Graphics640);
  // A terminal cell is 8 x 8 pixels here: each dot is 4 pixels wide and 2 high.
  setPixel(s, 0, 0);   // cell (1,1): dot 1
  setPixel(s, 7, 7);   // cell (1,1): dot 8
  setPixel(s, 12, 2);  // cell (1,2): dot 5 (right column, second row)
  for (int x = 0; x < 640; ++x) setPixel(s, x, 199);  // the bottom line: dots 7 and 8
  for (int y = 8; y < 16; ++y) setPixel(s, 16, y);    // a vertical line in cell (2,3): dots 1,2,3,7
  const CellGrid f = composeGrid(s, {});
  EXPECT_EQ(f.at(1, 1).glyph, U'\u2881');
  EXPECT_EQ(f.at(1, 2).glyph, U'\u2810');
  EXPECT_EQ(f.at(1, 3).glyph, U' ');  // no dot: a blank, not an empty braille cell
  EXPECT_EQ(f.at(2, 3).glyph, U'\u2847');
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(f.at(25, c).glyph, U'\u28C0') << c;
  EXPECT_EQ(f.at(1, 1).style, Style{});  // white on black
  EXPECT_FALSE(f.cursorVisible);
}

TEST(TerminalFrame, The320DotScreenInItsPaletteWithTextOnTop) {
  Screen s = blankGraphicsScreen(ScreenMode::Graphics320);
  // A terminal cell is 4 x 8 pixels here: each dot is 2 pixels wide and 2 high.
  setPixel(s, 3, 0, 2);  // cell (1,1): dot 4, magenta in palette 1
  setPixel(s, 4, 0, 1);  // cell (1,2): dot 1, cyan
  setPixel(s, 6, 0, 1);
  setPixel(s, 7, 6, 2);   // two cyan dots and one magenta: the cell is cyan
  put(s, 0, 2, 3, "A");   // text row 2, column 3 of the 40-column grid
  setPixel(s, 17, 9, 3);  // under the character: hidden by it
  const CellGrid f = composeGrid(s, {});
  EXPECT_EQ(f.at(1, 1).glyph, U'\u2808');
  EXPECT_EQ(f.at(1, 1).style.foreground, 35);
  EXPECT_EQ(f.at(1, 2).glyph, U'\u2889');
  EXPECT_EQ(f.at(1, 2).style.foreground, 36);
  EXPECT_EQ(f.at(2, 5).glyph, U'A');
  EXPECT_EQ(f.at(2, 6).glyph, U' ');
  EXPECT_EQ(f.at(2, 5).style, Style{});  // colour 3 of palette 1: white
  // Palette 0 and a background colour.
  s.palette = 0;
  s.background = 1;
  const CellGrid g = composeGrid(s, {});
  EXPECT_EQ(g.at(1, 1).style.foreground, 31);  // red
  EXPECT_EQ(g.at(1, 1).style.background, 44);  // blue
  EXPECT_EQ(g.at(10, 10).style.background, 44);
  EXPECT_EQ(g.at(2, 5).style.foreground, 33);  // text in colour 3: brown
  // Without colour the drawing keeps its shape.
  GridOptions plain;
  plain.colour = false;
  EXPECT_EQ(composeGrid(s, plain).at(1, 1), (GridCell{U'\u2808', Style{}}));
}

TEST(TerminalFrame, HalfBlocksAndAsciiForPixels) {
  Screen s = blankGraphicsScreen(ScreenMode::Graphics640);
  setPixel(s, 0, 0);   // cell (1,1): upper half
  setPixel(s, 8, 7);   // cell (1,2): lower half
  setPixel(s, 16, 3);  // cell (1,3): both
  setPixel(s, 16, 4);
  GridOptions halves;
  halves.pixels = PixelCells::HalfBlocks;
  const CellGrid f = composeGrid(s, halves);
  EXPECT_EQ(f.at(1, 1).glyph, U'\u2580');
  EXPECT_EQ(f.at(1, 2).glyph, U'\u2584');
  EXPECT_EQ(f.at(1, 3).glyph, U'\u2588');
  GridOptions ascii;
  ascii.glyphs = GlyphSet::Ascii;
  const CellGrid a = composeGrid(s, ascii);
  EXPECT_EQ(a.at(1, 1).glyph, U'\'');
  EXPECT_EQ(a.at(1, 2).glyph, U'.');
  EXPECT_EQ(a.at(1, 3).glyph, U':');
}

}  // namespace
}  // namespace hestiva::terminal
