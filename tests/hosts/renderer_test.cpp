#include "hosts/terminal/renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace hestiva::terminal {
namespace {

void put(CellGrid& f, int row, int column, std::u32string_view text, Style style = {}) {
  for (char32_t ch : text) f.at(row, column++) = {ch, style};
}

const Style kBright{0, 0, true, false, false};
const Style kBlink{0, 0, false, true, false};

// A renderer that has already drawn the main-menu-like frame below.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    put(shown, 1, 1, U" Hestiva (Ver. 1.20)");
    put(shown, 22, 30, U" Choose an option:  ");
    shown.cursorVisible = true;
    shown.cursorRow = 22;
    shown.cursorColumn = 48;
    renderer.render(shown);
  }
  Renderer renderer;
  CellGrid shown;
};

TEST_F(RendererTest, TheFirstFrameClearsAndDrawsWhatIsNotBlank) {
  Renderer fresh;
  // The clear leaves the cursor at the top left and every cell blank: the blanks of the frame
  // (the leading one of the prompt too) need no bytes, and the prompt ends where the cursor goes.
  EXPECT_EQ(fresh.render(shown),
            "\x1b[0m\x1b[H\x1b[2J"
            " Hestiva (Ver. 1.20)"
            "\x1b[22;31HChoose an option:"
            "\x1b[?25h");
}

TEST_F(RendererTest, AnUnchangedFrameEmitsNothing) {
  EXPECT_EQ(renderer.render(shown), "");
  EXPECT_EQ(renderer.render(shown), "");
}

TEST_F(RendererTest, ATypedCharacterIsOneByteWhereTheCursorStands) {
  CellGrid next = shown;
  put(next, 22, 48, U"5");
  next.cursorColumn = 49;
  EXPECT_EQ(renderer.render(next), "5");
}

TEST_F(RendererTest, OnlyTheChangedCellsWithMovesAndStyles) {
  CellGrid next = shown;
  put(next, 1, 61, U"12-22-2026", kBright);
  put(next, 25, 2, U"\u2554\u2550", kBlink);
  next.cursorVisible = false;
  EXPECT_EQ(renderer.render(next),
            "\x1b[1;61H\x1b[0;1m12-22-2026"
            "\x1b[25;2H\x1b[0;5m\xe2\x95\x94\xe2\x95\x90"
            "\x1b[?25l");
  // Back to the first frame: the same cells again, styles back to normal, the cursor shown.
  EXPECT_EQ(renderer.render(shown),
            "\x1b[1;61H\x1b[0m          "
            "\x1b[25;2H  "
            "\x1b[22;48H\x1b[?25h");
}

TEST_F(RendererTest, ShortGapsAreWrittenThroughInsteadOfJumped) {
  CellGrid next = shown;
  put(next, 1, 2, U"h");   // " hestiva" ...
  put(next, 1, 5, U"T");   // two unchanged cells between: rewritten ("es")
  put(next, 1, 15, U"X");  // far: a cursor move
  EXPECT_EQ(renderer.render(next), "\x1b[1;2HhesT\x1b[1;15HX\x1b[22;48H");
}

TEST_F(RendererTest, TheLastColumnIsFollowedByACursorMove) {
  CellGrid next = shown;
  put(next, 3, 80, U"A");
  put(next, 4, 1, U"B");
  EXPECT_EQ(renderer.render(next), "\x1b[3;80HA\x1b[4HB\x1b[22;48H");
}

TEST_F(RendererTest, InvalidateRedrawsEverything) {
  renderer.invalidate();
  const std::string bytes = renderer.render(shown);
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(bytes.find(" Hestiva (Ver. 1.20)"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[?25h"), std::string::npos);
  EXPECT_EQ(renderer.render(shown), "");
}

TEST(Sgr, ParametersOfAStyle) {
  EXPECT_EQ(sgr({}), "\x1b[0m");
  EXPECT_EQ(sgr({0, 0, true, true, false}), "\x1b[0;1;5m");
  EXPECT_EQ(sgr({37, 44, true, false, false}), "\x1b[0;1;37;44m");
  EXPECT_EQ(sgr({0, 0, false, false, true}), "\x1b[0;7m");
  EXPECT_EQ(sgr({90, 103, false, false, false}), "\x1b[0;90;103m");
}

}  // namespace
}  // namespace hestiva::terminal
