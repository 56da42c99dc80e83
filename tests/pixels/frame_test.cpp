#include "hosts/pixels/frame.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "tests/support/screens.h"

namespace hestiva::pixels {
namespace {

using console::Screen;
using console::ScreenMode;
using hestiva::testing::blankGraphicsScreen;
using hestiva::testing::blankTextScreen;

// A made-up font whose glyphs show where they are drawn: every glyph has its left column and
// its top row lit, except the blank, which is empty, and the full block, which is solid.
Glyphs testGlyphs() {
  Glyphs g;
  for (std::size_t code = 0; code < 256; ++code) {
    g.rows[code] = {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  }
  g.rows[' '] = {};
  g.rows[0] = {};
  g.rows[219].fill(0xFF);
  return g;
}

class Frame : public ::testing::Test {
 protected:
  void draw(const Screen& s, Phase phase = {}) { out = drawFrame(s, glyphs, phase); }
  int at(int x, int y) const { return out[static_cast<std::size_t>(y * kFrameWidth + x)]; }
  Glyphs glyphs = testGlyphs();
  std::vector<std::uint8_t> out;
};

TEST_F(Frame, TextCellsAreGlyphsInTheirColours) {
  Screen s = blankTextScreen();
  s.pages[0][0] = {'A', 0x1E};                                 // row 1, column 1: 14 on 1
  s.pages[0][static_cast<std::size_t>(80 + 1)] = {219, 0x0F};  // row 2, column 2: 15 on 0
  draw(s);
  EXPECT_EQ(at(0, 0), 14);  // top row lit
  EXPECT_EQ(at(7, 0), 14);
  EXPECT_EQ(at(0, 7), 14);  // left column lit
  EXPECT_EQ(at(1, 1), 1);   // the background of the cell
  EXPECT_EQ(at(8, 0), 0);   // the next cell is a blank in 7 on 0
  EXPECT_EQ(at(8, 8), 15);
  EXPECT_EQ(at(15, 15), 15);
  EXPECT_EQ(at(639, 199), 0);
}

TEST_F(Frame, BackgroundsAreTheEightDarkColoursAndBlinkHidesTheCharacter) {
  Screen s = blankTextScreen();
  s.pages[0][0] = {219, 0x80 | 0x47};  // blinking 7 on 4
  s.pages[0][1] = {' ', 0xF0};         // blink bit with background 7: background stays 7
  EXPECT_TRUE(screenBlinks(s));
  draw(s, {.blinkVisible = true});
  EXPECT_EQ(at(0, 0), 7);
  EXPECT_EQ(at(8, 0), 7);
  draw(s, {.blinkVisible = false});
  EXPECT_EQ(at(0, 0), 4);
  EXPECT_EQ(at(8, 0), 7);
  EXPECT_FALSE(screenBlinks(blankTextScreen()));
}

TEST_F(Frame, FortyColumnTextIsTwiceAsWide) {
  Screen s = blankTextScreen(40);
  s.pages[0][1] = {219, 7};   // column 2
  s.pages[0][39] = {219, 7};  // column 40 ends at the right edge
  draw(s);
  EXPECT_EQ(at(15, 0), 0);
  EXPECT_EQ(at(16, 0), 7);
  EXPECT_EQ(at(31, 7), 7);
  EXPECT_EQ(at(32, 0), 0);
  EXPECT_EQ(at(639, 7), 7);
}

TEST_F(Frame, CursorIsAnUnderlineOnTheVisiblePage) {
  Screen s = blankTextScreen();
  s.cursorRow = 3;
  s.cursorColumn = 5;
  s.cursorVisible = true;
  s.pages[0][static_cast<std::size_t>(2 * 80 + 4)] = {' ', 0x1E};
  EXPECT_TRUE(screenBlinks(s));
  draw(s);
  EXPECT_EQ(at(32, 16 + 6), 14);  // the cell's foreground, over its two bottom rows
  EXPECT_EQ(at(39, 16 + 7), 14);
  EXPECT_EQ(at(32, 16 + 5), 1);
  draw(s, {.cursorVisible = false});
  EXPECT_EQ(at(32, 16 + 7), 1);
  s.visiblePage = 1;  // writing on page 0 while page 1 shows: no cursor
  s.pages[1] = s.pages[0];
  draw(s);
  EXPECT_EQ(at(32, 16 + 7), 1);
}

TEST_F(Frame, GraphicsModesUsePaletteAndBackground) {
  Screen s = blankGraphicsScreen(ScreenMode::Graphics320);
  s.pixels[static_cast<std::size_t>(100 * 320 + 160)] = 3;
  s.pixels[static_cast<std::size_t>(0 * 320 + 1)] = 1;
  s.pixels[static_cast<std::size_t>(0 * 320 + 2)] = 2;
  s.background = 5;
  s.palette = 1;
  s.pages[0][static_cast<std::size_t>(24 * 40 + 39)] = {'H', 7};  // row 25, column 40
  draw(s);
  EXPECT_EQ(at(0, 0), 5);      // magenta background
  EXPECT_EQ(at(320, 100), 7);  // colour 3 of palette 1, two pixels wide
  EXPECT_EQ(at(321, 100), 7);
  EXPECT_EQ(at(2, 0), 3);      // colour 1 of palette 1: cyan
  EXPECT_EQ(at(4, 0), 5);      // colour 2: magenta
  EXPECT_EQ(at(624, 192), 7);  // text in colour 3, 16 pixels a character
  EXPECT_EQ(at(626, 193), 5);  // on the background colour
  EXPECT_EQ(borderColour(s), 5);
  s.palette = 0;
  draw(s);
  EXPECT_EQ(at(2, 0), 2);      // colour 1 of palette 0: green
  EXPECT_EQ(at(4, 0), 4);      // red
  EXPECT_EQ(at(624, 192), 6);  // brown text

  Screen g = blankGraphicsScreen(ScreenMode::Graphics640);
  g.pixels[static_cast<std::size_t>(199 * 640 + 639)] = 1;
  g.pixels[static_cast<std::size_t>(12 * 640 + 20)] = 1;  // under a blank cell: kept
  g.pages[0][0] = {'x', 0x1E};
  draw(g);
  EXPECT_EQ(at(639, 199), 15);
  EXPECT_EQ(at(0, 0), 15);  // text drawn white, whatever its attribute
  EXPECT_EQ(at(1, 1), 0);   // on black
  EXPECT_EQ(at(20, 12), 15);
  EXPECT_EQ(borderColour(g), 0);
  EXPECT_EQ(borderColour(blankTextScreen()), 0);
}

TEST_F(Frame, ABandOfRowsIsThoseRowsOfTheWholePicture) {
  Screen s = blankGraphicsScreen(ScreenMode::Graphics320);
  for (int y = 0; y < 200; ++y) s.pixels[static_cast<std::size_t>(y * 320 + y)] = 3;
  s.pages[0][static_cast<std::size_t>(5 * 40 + 3)] = {'W', 7};
  draw(s);
  for (const auto& [first, count] : {std::pair{0, 200}, {37, 11}, {195, 5}, {199, 1}}) {
    std::vector<std::uint8_t> band(static_cast<std::size_t>(count * kFrameWidth), 9);
    drawRows(s, glyphs, {}, first, band);
    EXPECT_TRUE(std::equal(band.begin(), band.end(), out.begin() + first * kFrameWidth))
        << "rows " << first << " to " << first + count - 1;
  }
  const auto rgb = drawFrameRgb(s, glyphs, {});
  ASSERT_EQ(rgb.size(), out.size());
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(rgb[i], paletteRgb(out[i])) << i;
}

TEST(Palette, TheSixteenAdapterColours) {
  const std::uint32_t want[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(paletteRgb(i), want[i]) << i;
}

}  // namespace
}  // namespace hestiva::pixels
