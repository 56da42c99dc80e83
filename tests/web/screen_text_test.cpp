#include "hosts/web/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "console/screen.h"
#include "tests/support/table_cases.h"

namespace hestiva::web {
namespace {

using console::Screen;
using console::ScreenMode;
using hestiva::testing::forEachCase;

// A screen of the given mode and width with every page blank.
Screen blankScreen(ScreenMode mode, int width) {
  Screen s;
  s.mode = mode;
  s.width = width;
  for (auto& page : s.pages) page.assign(static_cast<std::size_t>(console::kRows * width), {});
  return s;
}

void put(Screen& s, int page, int row, int column, std::uint8_t code, std::uint8_t attr = 7) {
  s.pages[static_cast<std::size_t>(page)]
         [static_cast<std::size_t>((row - 1) * s.width + (column - 1))] = {code, attr};
}

// Line r (1-25) of the mirror text.
std::string line(const std::string& text, int r) {
  std::size_t start = 0;
  for (int k = 1; k < r; ++k) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

TEST(ScreenText, TwentyFiveLinesOfEightyJoinedByLineFeeds) {
  Screen s = blankScreen(ScreenMode::Text, 80);
  put(s, 0, 1, 1, 'A');
  put(s, 0, 25, 80, 'Z');
  const std::string text = screenText(s);
  ASSERT_EQ(text.size(), 25u * 80u + 24u);  // all ASCII here: a byte a character
  EXPECT_EQ(text.front(), 'A');
  EXPECT_EQ(text.back(), 'Z');  // no line feed after the last line
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(line(text, r).size(), 80u) << "line " << r;
}

TEST(ScreenText, CellsAsUnicode) {
  struct Case {
    std::uint8_t code;
    std::uint8_t attr;
    std::string shown;
  };
  // clang-format off
  const Case cases[] = {
      {0, 7, " "},             // a never-written cell
      {1, 7, "\u263A"},        // the smiling face of code 1
      {0xC9, 7, "\u2554"},     // a double-line corner of setup's frame
      {0xB0, 7, "\u2591"},     // a shade block of the charts
      {'x', 0x87, "x"},        // blinking: always shown in the text
  };
  // clang-format on
  forEachCase(
      cases, [](const Case& c) { return std::tuple(int{c.code}, int{c.attr}); },
      [&](const Case& c) {
        Screen s = blankScreen(ScreenMode::Text, 80);
        put(s, 0, 3, 5, c.code, c.attr);
        EXPECT_EQ(line(screenText(s), 3), "    " + c.shown + std::string(75, ' '))
            << "code " << int{c.code};
      });
}

TEST(ScreenText, TheVisiblePageFortyColumnsAndGraphicsScreens) {
  Screen shown = blankScreen(ScreenMode::Text, 80);
  put(shown, 0, 1, 1, 'a');
  put(shown, 2, 1, 1, 'b');
  shown.visiblePage = 2;
  EXPECT_EQ(line(screenText(shown), 1).front(), 'b');

  Screen narrow = blankScreen(ScreenMode::Text, 40);
  put(narrow, 0, 2, 40, 'E');
  EXPECT_EQ(line(screenText(narrow), 2), std::string(39, ' ') + "E" + std::string(40, ' '));

  // On a graphics screen the characters written on it are on page 0 whatever page is shown.
  Screen graphics = blankScreen(ScreenMode::Graphics320, 40);
  graphics.visiblePage = 1;
  put(graphics, 0, 12, 3, 'G');
  EXPECT_EQ(line(screenText(graphics), 12), "  G" + std::string(77, ' '));
}

TEST(ScreenText, TheCursorOnlyWhereThePictureShowsIt) {
  Screen s = blankScreen(ScreenMode::Text, 80);
  s.cursorRow = 22;
  s.cursorColumn = 49;
  s.cursorVisible = true;
  ASSERT_TRUE(shownCursor(s).has_value());
  EXPECT_EQ(shownCursor(s)->row, 22);
  EXPECT_EQ(shownCursor(s)->column, 49);

  Screen hidden = s;
  hidden.cursorVisible = false;
  Screen otherPage = s;
  otherPage.visiblePage = 1;
  Screen graphics = s;
  graphics.mode = ScreenMode::Graphics640;
  for (const Screen* none : {&hidden, &otherPage, &graphics}) {
    EXPECT_FALSE(shownCursor(*none).has_value());
  }
}

}  // namespace
}  // namespace hestiva::web
