// The graphics screen: mode switches and their argument defaults, display pages, the 640-dot
// switch, colours, lines and circles, text on the graphics grid, the monochrome adapter.
#include <algorithm>
#include <functional>
#include <optional>

#include "console/basic_error.h"
#include "tests/support/console_fixture.h"
#include "tests/support/error_of.h"
#include "tests/support/table_cases.h"

namespace hestiva::console::testing {
namespace {

using hestiva::testing::forEachCase;
using GraphicsTest = hestiva::testing::ConsoleTest;
using hestiva::testing::spaces;
using Pos = std::pair<int, int>;

// Counts every pixel of a nonzero colour in the whole buffer. Paired with checks of single pixels,
// it proves that a drawing left nothing lit elsewhere. An empty buffer gives 0 as well.
int litPixels(const Screen& s) {
  return static_cast<int>(
      std::count_if(s.pixels.begin(), s.pixels.end(), [](std::uint8_t p) { return p != 0; }));
}

// Text, colours and cursor are changed first, so each reset is a visible change: the attribute has
// to come back to 7 and the cursor to row 1, column 1.
TEST_F(GraphicsTest, EnteringThe320DotModeClearsAndResets) {
  con.writeText("menu");
  con.setColor(15, 1);
  con.setCursor(10, 10);
  con.setScreenMode(1);
  const Screen& s = con.screen();
  EXPECT_EQ(s.mode, ScreenMode::Graphics320);
  EXPECT_EQ(s.width, 40);
  EXPECT_EQ(s.pixelWidth, 320);
  EXPECT_EQ(s.pixelHeight, 200);
  EXPECT_EQ(litPixels(s), 0);
  EXPECT_EQ(s.background, 0);
  EXPECT_EQ(s.palette, 1);
  EXPECT_EQ(con.attribute(), 7);
  EXPECT_EQ(cursor(), Pos(1, 1));
  // The last point starts in the middle of the screen, 320 / 2 and 200 / 2. Tests that draw
  // without a start point rely on it.
  EXPECT_EQ(con.lastPoint().x, 160);
  EXPECT_EQ(con.lastPoint().y, 100);
  EXPECT_EQ(trimmed(1), "");
}

TEST_F(GraphicsTest, ALineWithoutAStartBeginsAtTheLastPoint) {
  con.setScreenMode(1);
  con.drawLine(std::nullopt, {170, 100});
  const Screen& s = con.screen();
  for (int x = 160; x <= 170; ++x) EXPECT_EQ(s.pixel(x, 100), 3) << x;
  // Both ends are drawn, so 160 to 170 is 11 pixels, not 10. A left-out colour is drawn as 3 in
  // this mode.
  EXPECT_EQ(litPixels(s), 11);
  EXPECT_EQ(con.lastPoint().x, 170);
  // The end of the first line is now the last point. Colour 1 differs from the first line's 3,
  // which shows that the shared corner (170, 100) is drawn over.
  con.drawLine(std::nullopt, {170, 90}, 1);
  for (int y = 90; y <= 99; ++y) EXPECT_EQ(s.pixel(170, y), 1) << y;
  EXPECT_EQ(s.pixel(170, 100), 1) << "the start pixel is drawn too";
  EXPECT_EQ(con.lastPoint().y, 90);
}

TEST_F(GraphicsTest, ASlantedLineSetsBothEndsAndOnePixelPerStep) {
  con.setScreenMode(1);
  // The line spans 30 columns and 10 rows, so x is the longer axis and takes one step per pixel:
  // 31 pixels for columns 10 to 40, with some neighbours sharing a row.
  con.drawLine(Point{10, 10}, {40, 20}, 2);
  const Screen& s = con.screen();
  EXPECT_EQ(s.pixel(10, 10), 2);
  EXPECT_EQ(s.pixel(40, 20), 2);
  EXPECT_EQ(litPixels(s), 31);
  for (int x = 10; x <= 40; ++x) {
    int inColumn = 0;
    for (int y = 0; y < 200; ++y) inColumn += s.pixel(x, y) != 0;
    EXPECT_EQ(inColumn, 1) << x;
  }
}

TEST_F(GraphicsTest, PointsOutsideTheScreenMoveToTheNearestEdge) {
  con.setScreenMode(1);
  // Each coordinate is limited by itself: x goes from -50 to 0 and from 500 to 319, while y stays
  // 100. The last point stores the limited 319, so a following line starts on the screen.
  con.drawLine(Point{-50, 100}, {500, 100});
  const Screen& s = con.screen();
  EXPECT_EQ(s.pixel(0, 100), 3);
  EXPECT_EQ(s.pixel(319, 100), 3);
  EXPECT_EQ(con.lastPoint().x, 319);
  con.drawLine(Point{5, -1}, {5, 999});
  EXPECT_EQ(s.pixel(5, 0), 3);
  EXPECT_EQ(s.pixel(5, 199), 3);
}

TEST_F(GraphicsTest, CircleRadiiFollowTheAspectToTheNearest256th) {
  con.setScreenMode(1);
  // The aspect is first rounded to 256ths: 0.92 x 256 = 235.52 becomes 236, and 236 / 256 =
  // 0.921875. The height of 40.5625 then rounds to 41. With the unrounded 0.92 it would be 40.48
  // and round to 40, so the bounds below tell the two apart.
  con.drawCircle({160, 100}, 44, std::nullopt, 0.92f);
  const Screen& s = con.screen();
  // Horizontal radius 44; vertical radius 44 x 0.921875 = 40.5625.
  int left = 999, right = -1, top = 999, bottom = -1;
  // Collects the bounding box of all lit pixels. The start values lie beyond the opposite edges,
  // so the first lit pixel replaces all four.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (s.pixel(x, y) == 0) continue;
      EXPECT_EQ(s.pixel(x, y), 3);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(left, 116);
  EXPECT_EQ(right, 204);
  EXPECT_EQ(top, 100 - 41);
  EXPECT_EQ(bottom, 100 + 41);
  EXPECT_EQ(s.pixel(204, 100), 3);
  EXPECT_EQ(s.pixel(160, 59), 3);
  EXPECT_EQ(s.pixel(160, 100), 0) << "an outline only";
  EXPECT_EQ(con.lastPoint().x, 160);
  EXPECT_EQ(con.lastPoint().y, 100);
}

TEST_F(GraphicsTest, AnAspectOfOneOrMoreShortensTheHorizontalRadius) {
  con.setScreenMode(1);
  // From aspect 1 up, the vertical radius stays 20 and the horizontal one is divided: 20 / 2.0 =
  // 10. The outline therefore meets the axes at x 90 and 110 and at y 80 and 120, and the pixel
  // one step further out must be dark.
  con.drawCircle({100, 100}, 20, 1, 2.0f);
  const Screen& s = con.screen();
  EXPECT_EQ(s.pixel(110, 100), 1);
  EXPECT_EQ(s.pixel(90, 100), 1);
  EXPECT_EQ(s.pixel(111, 100), 0);
  EXPECT_EQ(s.pixel(100, 80), 1);
  EXPECT_EQ(s.pixel(100, 120), 1);
  EXPECT_EQ(s.pixel(100, 79), 0);
}

TEST_F(GraphicsTest, DrawingInTextModeIsError5) {
  EXPECT_EQ(errorOf([&] { con.drawLine(std::nullopt, {1, 1}); }), 5);
  EXPECT_EQ(errorOf([&] { con.drawCircle({1, 1}, 5, std::nullopt, 1.0f); }), 5);
  con.setScreenMode(1);
  // In the 320-dot mode the refusals come from the arguments instead of the mode: colour 4 is one
  // above the highest colour drawn in these tests, and a radius may not be negative.
  EXPECT_EQ(errorOf([&] { con.drawLine(std::nullopt, {1, 1}, 4); }), 5);
  EXPECT_EQ(errorOf([&] { con.drawCircle({1, 1}, -1, std::nullopt, 1.0f); }), 5);
}

TEST_F(GraphicsTest, Width80TurnsThe320DotModeIntoThe640DotMode) {
  con.setScreenMode(1);
  // In this mode the two arguments are background and palette. In text mode the same call sets the
  // foreground and background of the attribute.
  con.setColor(5, 1);
  EXPECT_EQ(con.screen().background, 5);
  EXPECT_EQ(con.screen().palette, 1);
  con.setColor(2, 0);
  EXPECT_EQ(con.screen().palette, 0);
  con.drawLine(Point{0, 0}, {10, 10});
  con.writeText("title");
  con.setWidth(80);
  // The reference follows the console, so the checks after later calls see the new state without
  // fetching the screen again.
  const Screen& s = con.screen();
  EXPECT_EQ(s.mode, ScreenMode::Graphics640);
  EXPECT_EQ(s.width, 80);
  EXPECT_EQ(s.pixelWidth, 640);
  EXPECT_EQ(litPixels(s), 0) << "cleared";
  EXPECT_EQ(trimmed(1), "");
  EXPECT_EQ(s.background, 0) << "background and palette are lost";
  EXPECT_EQ(con.lastPoint().x, 320);
  EXPECT_EQ(con.lastPoint().y, 100);
  EXPECT_EQ(cursor(), Pos(1, 1));
  EXPECT_EQ(errorOf([&] { con.setColor(5, 1); }), 5);
  // Starts at the new centre, x 320, and a left-out colour is drawn as 1 here instead of 3.
  con.drawLine(std::nullopt, {639, 100});
  EXPECT_EQ(s.pixel(320, 100), 1);
  EXPECT_EQ(s.pixel(639, 100), 1);
  con.setWidth(80);
  EXPECT_EQ(s.pixel(639, 100), 1) << "already 80 columns: nothing happens";
}

TEST_F(GraphicsTest, Width80InTextModeAt80ColumnsDoesNothing) {
  con.writeText("stays");
  con.setWidth(80);
  EXPECT_EQ(trimmed(1), "stays");
  // Five characters leave the cursor in column 6. A clear would have sent it back to column 1.
  EXPECT_EQ(cursor(), Pos(1, 6));
}

TEST_F(GraphicsTest, APageSwitchInTextModeKeepsEveryPage) {
  con.writeText("MAIN MENU");
  con.setCursor(12, 30);
  // The arguments are mode, an unused-here second value of 0, active page and visible page. Mode
  // and width stay the same, so only the pages change.
  con.setScreenMode(0, 0, 1, 1);
  EXPECT_EQ(con.screen().activePage, 1);
  EXPECT_EQ(con.screen().visiblePage, 1);
  EXPECT_EQ(cursor(), Pos(12, 30)) << "one cursor for every page";
  EXPECT_EQ(trimmed(1), "");
  con.setCursor(1, 1);
  con.writeText("HELP PAGE");
  con.setScreenMode(0, 0, 0, 0);
  // Page 0 shows its old text without being written again, and page 1 still holds its own while
  // hidden.
  EXPECT_EQ(hosts::rowText(con.screen(), 1).substr(0, 9), "MAIN MENU");
  EXPECT_EQ(con.screen().cell(1, 1, 1).code, 'H');
}

TEST_F(GraphicsTest, LeftOutArgumentsKeepThePreviousCall) {
  con.setScreenMode(0, 0, 2, 3);
  EXPECT_EQ(con.screen().activePage, 2);
  EXPECT_EQ(con.screen().visiblePage, 3);
  con.setScreenMode(0);
  EXPECT_EQ(con.screen().activePage, 2);
  EXPECT_EQ(con.screen().visiblePage, 2) << "a left-out visible page follows the active page";
  // The mode left out stays text. The active page becomes 1, and the visible page follows it
  // instead of staying at 2.
  con.setScreenMode(std::nullopt, std::nullopt, 1);
  EXPECT_EQ(con.screen().mode, ScreenMode::Text);
  EXPECT_EQ(con.screen().visiblePage, 1);
}

TEST_F(GraphicsTest, PageLimitsAreError5) {
  // Text at 80 columns has pages 0 to 3, and a graphics mode has page 0 alone. Active and visible
  // page are each checked against that limit.
  EXPECT_EQ(errorOf([&] { con.setScreenMode(0, 0, 4, 0); }), 5);
  EXPECT_EQ(errorOf([&] { con.setScreenMode(0, 0, 0, 4); }), 5);
  EXPECT_EQ(errorOf([&] { con.setScreenMode(0, 0, -1); }), 5);
  EXPECT_EQ(errorOf([&] { con.setScreenMode(1, 0, 1, 0); }), 5);
  EXPECT_EQ(errorOf([&] { con.setScreenMode(2); }), 5);
  EXPECT_EQ(con.screen().mode, ScreenMode::Text) << "a refused call changes nothing";
  con.setScreenMode(1, 0, 0, 0);
  con.setScreenMode(0, 0, 7, 7);  // 40 columns straight after the 320-dot mode: 8 pages
  EXPECT_EQ(con.screen().width, 40);
  EXPECT_EQ(con.screen().activePage, 7);
  EXPECT_EQ(errorOf([&] { con.setScreenMode(0, 0, 8, 8); }), 5);
}

TEST_F(GraphicsTest, AModeChangeLosesEveryPage) {
  con.writeText("MAIN MENU");
  con.setScreenMode(1);
  con.drawLine(Point{0, 0}, {100, 100});
  con.setScreenMode(0, 0, 1, 1);
  const Screen& s = con.screen();
  EXPECT_EQ(s.mode, ScreenMode::Text);
  EXPECT_EQ(s.width, 40) << "the width stays as it was";
  EXPECT_TRUE(s.pixels.empty());
  // 25 rows x 40 columns. Page 7 exists because 40-column text has eight pages.
  EXPECT_EQ(s.pages[7].size(), 1000u);
  con.setScreenMode(0, 0, 0, 0);
  EXPECT_EQ(hosts::rowText(s, 1), spaces(40)) << "page 0 is blank when it is shown again";
  EXPECT_EQ(con.attribute(), 7);
}

// Each case gets its own host and console, so no page content or width carries over from the case
// before.
TEST(GraphicsPages, EveryPageIsBlankInTheFillAttributeAfterAWidthOrModeChange) {
  struct Case {
    const char* change;
    std::function<void(Console&)> run;
    int width;
    std::size_t pages;
    // The attribute is background x 16 + foreground: colours 15 on 1 give 31, and 14 on 4 give 78.
    // A mode change goes back to 7.
    std::uint8_t attr;
  };
  const Case cases[] = {
      {"40 columns keep the colours",
       [](Console& c) {
         c.setColor(15, 1);
         c.setWidth(40);
       },
       40, 8, 31},
      {"80 columns again keep the colours",
       [](Console& c) {
         c.setWidth(40);
         c.setColor(14, 4);
         c.setWidth(80);
       },
       80, 4, 78},
      {"the 320-dot mode and back to text",
       [](Console& c) {
         c.setScreenMode(1);
         c.setScreenMode(0);
       },
       40, 8, 7},
      {"the 640-dot mode and back to text",
       [](Console& c) {
         // The way into the 640-dot mode leads through width 80, and that width is what text mode
         // keeps afterwards.
         c.setScreenMode(1);
         c.setWidth(80);
         c.setScreenMode(0);
       },
       80, 4, 7},
  };
  forEachCase(
      cases, [](const Case& k) { return k.change; },
      [&](const Case& k) {
        hestiva::testing::RecordingHost host;
        Console con(host);
        // Gives attribute 3 x 16 + 2 = 50, which no case expects, so a cell left over from before
        // the change cannot pass as blank.
        con.setColor(2, 3);
        for (int p = 0; p < 4; ++p) {
          con.setScreenMode(0, 0, p, p);
          con.writeText("written on the page");
        }
        con.setScreenMode(0, 0, 0, 0);
        k.run(con);
        const Screen& s = con.screen();
        EXPECT_EQ(s.width, k.width);
        for (std::size_t p = 0; p < 8; ++p) {
          // Pages beyond the count for the width must hold no cells at all. The others hold 25 x
          // 40 = 1000 or 25 x 80 = 2000.
          const std::size_t size = p < k.pages ? static_cast<std::size_t>(25 * k.width) : 0;
          ASSERT_EQ(s.pages[p].size(), size) << "page " << p;
          const bool blank = std::all_of(s.pages[p].begin(), s.pages[p].end(), [&](Cell cell) {
            return cell == Cell{' ', k.attr};
          });
          EXPECT_TRUE(blank) << "page " << p;
        }
      });
}

TEST_F(GraphicsTest, BothGraphicsScreensEndInThe640DotModeAndReturnTo80Columns) {
  con.setScreenMode(1);
  con.setColor(5, 1);
  con.setWidth(80);
  con.setScreenMode(0, 0, 0, 0);
  EXPECT_EQ(con.screen().mode, ScreenMode::Text);
  EXPECT_EQ(con.screen().width, 80);
  EXPECT_EQ(con.screen().pages[3].size(), 2000u);
}

TEST_F(GraphicsTest, SameModeRequestChangesOnlyPages) {
  con.setScreenMode(1);
  con.drawLine(Point{0, 0}, {5, 0});
  con.setScreenMode(1);
  EXPECT_EQ(con.screen().pixel(5, 0), 3) << "nothing is cleared";
  con.writeText("abc");
  // A real mode change, so "abc" is lost. The same request two lines down finds text mode already
  // set and keeps the "x".
  con.setScreenMode(0);
  con.writeText("x");
  con.setScreenMode(0);
  EXPECT_EQ(trimmed(1), "x");
}

TEST_F(GraphicsTest, TextOnTheGraphicsGridIsKeptForTheHost) {
  con.setScreenMode(1);
  con.drawLine(Point{0, 0}, {319, 0});
  // Leaves column 1 unwritten. The 39 characters then fill columns 2 to 40, and the cursor moves
  // on to row 2. A cell is 320 / 40 = 8 dots wide, so x 0 lies in the untouched cell and x 8 in
  // the first written one.
  con.setCursor(1, 2);
  con.writeText(std::string(39, 'g'));
  const Screen& s = con.screen();
  EXPECT_EQ(hosts::rowText(s, 1), " " + std::string(39, 'g'));
  EXPECT_EQ(s.pixel(0, 0), 3) << "the cell not written keeps its pixels";
  EXPECT_EQ(s.pixel(8, 0), 0) << "a written cell is drawn on colour 0";
  EXPECT_EQ(cursor(), Pos(2, 1));
  con.writeText(std::string(41, 'h'));  // wraps at the mode's width
  EXPECT_EQ(hosts::rowText(s, 2), std::string(40, 'h'));
  EXPECT_EQ(hosts::rowText(s, 3).substr(0, 2), "h ");
  EXPECT_EQ(cursor(), Pos(3, 2));
}

TEST_F(GraphicsTest, ScrollingAGraphicsScreenMovesPixelsWithTheText) {
  con.setScreenMode(1);
  con.drawLine(Point{0, 8}, {319, 8});      // in text row 2
  con.drawLine(Point{0, 195}, {319, 195});  // in text row 25
  // A line feed on row 24 scrolls rows 1 to 24 up by one text row, which is 200 / 25 = 8 pixel
  // rows. The line at y 8 moves to y 0, while y 195 stays in place.
  con.setCursor(24, 1);
  con.newLine();
  const Screen& s = con.screen();
  EXPECT_EQ(s.pixel(0, 0), 3);
  EXPECT_EQ(s.pixel(0, 8), 0);
  EXPECT_EQ(s.pixel(0, 195), 3) << "row 25 never scrolls";
}

TEST_F(GraphicsTest, ClearScreenOnAGraphicsScreenClearsPixelsAndTheLastPoint) {
  con.setScreenMode(1);
  // Moves the last point to (30, 30), so the return to the centre below must come from the clear.
  con.drawLine(Point{0, 0}, {30, 30});
  con.writeText("x");
  con.clearScreen();
  EXPECT_EQ(litPixels(con.screen()), 0);
  EXPECT_EQ(trimmed(1), "");
  EXPECT_EQ(con.lastPoint().x, 160);
  EXPECT_EQ(con.lastPoint().y, 100);
}

TEST_F(GraphicsTest, AMonochromeAdapterStaysInTextMode) {
  con.setMonochromeAdapter(true);
  con.writeText("menu");
  // The request raises no error and is ignored: text, width and mode stay. Drawing afterwards
  // fails as in any text mode.
  con.setScreenMode(1);
  EXPECT_EQ(con.screen().mode, ScreenMode::Text);
  EXPECT_EQ(con.screen().width, 80);
  EXPECT_EQ(trimmed(1), "menu");
  EXPECT_EQ(errorOf([&] { con.drawLine(std::nullopt, {0, 0}); }), 5);
}

}  // namespace
}  // namespace hestiva::console::testing
