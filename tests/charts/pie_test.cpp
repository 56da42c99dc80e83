#include "charts/pie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "console/basic_error.h"
#include "help/help.h"
#include "tests/support/error_of.h"
#include "tests/support/pixels.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_session.h"
#include "tests/support/table_cases.h"

namespace hestiva::charts {
namespace {

using console::Point;
using console::ScreenMode;
using namespace hestiva::testing;

constexpr Point kCentre{160, 100};

struct PieChart : ::testing::Test {
  ScriptedSession rig{Routines::None};

  void chart(const std::string& title, const std::vector<std::pair<std::string, float>>& items) {
    rig.state.chartTitle = title;
    rig.state.chartCount = static_cast<int>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      rig.state.pieLabel[i + 1] = items[i].first;
      rig.state.pieValue[i + 1] = items[i].second;
    }
  }
  // The chart as shown at its closing wait.
  const console::Screen& shown() {
    EXPECT_FALSE(rig.host.screens().empty());
    return rig.host.screens().front();
  }
};

// Every lit pixel is part of the ellipse (horizontal radius 44, vertical 40.5625) or lies on
// one of the expected radius lines, apart from the cells holding text.
void expectOnlyEllipseAnd(const console::Screen& screen, const std::vector<Segment>& lines) {
  for (int y = 0; y < screen.pixelHeight; ++y) {
    for (int x = 0; x < screen.pixelWidth; ++x) {
      if (!lit(screen, x, y) || inTextCell(screen, x, y)) continue;
      const double ex = (x - 160) / 44.0, ey = (y - 100) / 40.5625;
      const double r = std::sqrt(ex * ex + ey * ey);
      bool onSomething = std::abs(r - 1.0) < 0.04;
      for (const Segment& s : lines) onSomething = onSomething || distanceTo(s, x, y) < 1.5;
      EXPECT_TRUE(onSomething) << "stray pixel at (" << x << ", " << y << ")";
      if (!onSomething) return;
    }
  }
}

void expectEllipse(const console::Screen& screen) {
  EXPECT_TRUE(litNear(screen, 116, 100));
  EXPECT_TRUE(litNear(screen, 204, 100));
  // The vertical radius is 40.5625 pixels (aspect 0.92 acts as 236/256).
  EXPECT_TRUE(lit(screen, 160, 59) || lit(screen, 160, 60));
  EXPECT_TRUE(lit(screen, 160, 140) || lit(screen, 160, 141));
  EXPECT_FALSE(lit(screen, 160, 57));
  EXPECT_FALSE(lit(screen, 160, 143));
  EXPECT_FALSE(lit(screen, 113, 100));
  EXPECT_FALSE(lit(screen, 207, 100));
}

TEST_F(PieChart, OneItemLineToThreeOClockAndLabelLeftOfTheEllipse) {
  chart("HOT WATER USAGE", {{"SHOWERS", 5.0f}});
  rig.host.addKeys("x");
  drawPieChart(rig.session);

  const console::Screen& s = shown();
  EXPECT_EQ(s.mode, ScreenMode::Graphics320);
  EXPECT_EQ(s.width, 40);
  // "HOT WATER USAGE" (15 characters) starts in column 12.
  EXPECT_EQ(row(s, 1), padded("           HOT WATER USAGE", 40));
  expectEllipse(s);
  // The one line closes the slice at 6.28318, next to 3 o'clock.
  const Segment line{kCentre, {204, 100}};
  EXPECT_TRUE(segmentDrawn(s, line));
  expectOnlyEllipseAnd(s, {line});
  // Middle angle 3.14159: labelX = 112 - 7 x 8 = 56, cell row 13, column 8.
  EXPECT_EQ(row(s, 13), padded("       SHOWERS", 40));
  EXPECT_EQ(row(s, 25), padded("     When ready, hit any key.", 40));
  for (int r : {2, 3, 12, 14, 24}) EXPECT_EQ(row(s, r), padded("", 40)) << r;
  EXPECT_EQ(s.cursorRow, 25);
  EXPECT_EQ(s.cursorColumn, 30);
}

TEST_F(PieChart, TwoEqualItemsLabelsBelowAndAboveInTheCentreBand) {
  chart("YEARLY HEAT LOAD", {{"WALLS", 1.0f}, {"ROOF", 1.0f}});
  rig.host.addKeys("x");
  drawPieChart(rig.session);

  const console::Screen& s = shown();
  EXPECT_EQ(row(s, 1), padded("           YEARLY HEAT LOAD", 40));
  expectEllipse(s);
  const Segment left{kCentre, {116, 100}};
  const Segment right{kCentre, {204, 100}};
  EXPECT_TRUE(segmentDrawn(s, left));
  EXPECT_TRUE(segmentDrawn(s, right));
  expectOnlyEllipseAnd(s, {left, right});
  // Middle angles 1.5708 (below, row 19) and 4.71239 (above, row 7); x within the centre band,
  // shifted by a sixteenth of a pixel per character only: column 20.
  EXPECT_EQ(row(s, 19), padded(std::string(19, ' ') + "WALLS", 40));
  EXPECT_EQ(row(s, 7), padded(std::string(19, ' ') + "ROOF", 40));
  EXPECT_EQ(row(s, 13), padded("", 40));
}

TEST_F(PieChart, ZeroItemDrawsOnThePreviousLineWithItsLabelAtThatAngle) {
  chart("X", {{"HALF", 1.0f}, {"ZERO", 0.0f}, {"OTHER", 1.0f}});
  rig.host.addKeys("x");
  drawPieChart(rig.session);

  const console::Screen& s = shown();
  // Title of one character: column 20 - int(0.5 + 0.5) = 19.
  EXPECT_EQ(row(s, 1), padded(std::string(18, ' ') + "X", 40));
  const Segment left{kCentre, {116, 100}};
  const Segment right{kCentre, {204, 100}};
  EXPECT_TRUE(segmentDrawn(s, left));
  EXPECT_TRUE(segmentDrawn(s, right));
  expectOnlyEllipseAnd(s, {left, right});
  EXPECT_EQ(row(s, 19), padded(std::string(19, ' ') + "HALF", 40));
  // The zero slice's middle angle is its start, 3.14159: labelX = 112 - 4 x 8 = 80, column 11.
  EXPECT_EQ(row(s, 13), padded(std::string(10, ' ') + "ZERO", 40));
  EXPECT_EQ(row(s, 7), padded(std::string(19, ' ') + "OTHER", 40));
}

TEST_F(PieChart, LongLabelIsCutToTwelveCharacters) {
  chart("HOT WATER USAGE", {{"LAUNDRY(WARM)", 3.0f}});
  rig.host.addKeys("x");
  drawPieChart(rig.session);
  // labelX = 112 - 12 x 8 = 16: column 3.
  EXPECT_EQ(row(shown(), 13), padded("  LAUNDRY(WARM", 40));
}

// In words, for hosts that give the chart as text: the title and each whole label with the
// share of the turn its slice takes.
TEST_F(PieChart, DescribesTheSlicesWithTheirShares) {
  chart("HOT WATER USAGE", {{"LAUNDRY(WARM)", 1.0f},
                            {"DISHES", 1.0f},
                            {"SHOWER", 2.0f},
                            {"NONE", 0.0f},
                            {"THIRD", 1.0f / 3.0f}});
  rig.host.addKeys("x");
  drawPieChart(rig.session);
  ASSERT_EQ(rig.host.pictures().size(), 1u);
  const console::PictureText& words = rig.host.pictures()[0];
  EXPECT_EQ(words.title, "HOT WATER USAGE");
  const std::vector<std::pair<std::string, std::string>> expected = {{"LAUNDRY(WARM)", "23.1%"},
                                                                     {"DISHES", "23.1%"},
                                                                     {"SHOWER", "46.2%"},
                                                                     {"NONE", "0.0%"},
                                                                     {"THIRD", "7.7%"}};
  ASSERT_EQ(words.items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(words.items[i].label, expected[i].first);
    EXPECT_EQ(words.items[i].share, expected[i].second) << expected[i].first;
  }
}

TEST_F(PieChart, RightHandLabelStartsAtItsPointLeftHandLabelEndsAtIt) {
  chart("LOAD", {{"DOORS", 1.0f}, {"WINDOWS", 1.0f}, {"WALLS", 2.0f}});
  rig.host.addKeys("x");
  drawPieChart(rig.session);
  const console::Screen& s = shown();
  // Slice 1 ends at 1.570795 (straight down); its middle angle 0.7853975 puts the label at
  // (193.94, 133.94), right of the band: it starts there, row 17, column 25. Slice 2 ends at
  // 3.14159; its middle 2.3561925 gives (126.06, 133.94), left of the band: the label ends
  // there, 126.06 - 7 x 8 = 70.06, column 9.
  EXPECT_EQ(row(s, 17), padded("        WINDOWS         DOORS", 40));
  EXPECT_EQ(row(s, 7), padded(std::string(19, ' ') + "WALLS", 40));
  const std::vector<Segment> lines = {
      {kCentre, {160, 140}}, {kCentre, {116, 100}}, {kCentre, {204, 100}}};
  for (const Segment& l : lines) EXPECT_TRUE(segmentDrawn(s, l)) << l.to.x << ", " << l.to.y;
  expectOnlyEllipseAnd(s, lines);
}

TEST_F(PieChart, SevenUnevenSlicesOfTheHotWaterChart) {
  // The weekly uses of a household (total 58): slice ends and labels all round the ellipse.
  struct Item {
    const char* label;
    float uses;
    Point lineEnd;
    int row;
    int column;
    const char* shown;
  };
  // clang-format off
  const Item items[] = {
      {"BATH/SHOWER",   21.0f, {132, 131}, 18, 23, "BATH/SHOWER"},
      {"LAUNDRY(HOT)",   3.0f, {122, 121}, 17,  4, "LAUNDRY(HOT)"},
      {"LAUNDRY(WARM)",  7.0f, {117,  91}, 14,  3, "LAUNDRY(WARM"},
      {"DISHWASHER",     9.0f, {144,  62},  9,  6, "DISHWASHER"},
      {"DISHES(HAND)",   2.0f, {153,  60},  7,  7, "DISHES(HAND)"},
      {"WASHING H&F",   14.0f, {203,  91},  8, 24, "WASHING H&F"},
      {"FOOD PREP.",     2.0f, {204, 100}, 12, 26, "FOOD PREP."},
  };
  // clang-format on
  std::vector<std::pair<std::string, float>> input;
  for (const Item& item : items) input.emplace_back(item.label, item.uses);
  chart("HOT WATER USAGE", input);
  rig.host.addKeys("x");
  drawPieChart(rig.session);

  const console::Screen& s = shown();
  EXPECT_EQ(row(s, 1), padded("           HOT WATER USAGE", 40));
  std::vector<Segment> lines;
  for (const Item& item : items) {
    SCOPED_TRACE(item.label);
    EXPECT_EQ(row(s, item.row),
              padded(std::string(static_cast<std::size_t>(item.column - 1), ' ') + item.shown, 40));
    lines.push_back({kCentre, item.lineEnd});
    if (!inTextCell(s, item.lineEnd.x, item.lineEnd.y)) {
      EXPECT_TRUE(segmentDrawn(s, lines.back())) << item.lineEnd.x << ", " << item.lineEnd.y;
      continue;
    }
    // The end of the sixth line lies under the "F" of the last label: the path up to that
    // cell is drawn.
    for (int k = 0; k <= 8; ++k) {
      const int x = kCentre.x + (item.lineEnd.x - kCentre.x) * k / 10;
      const int y = kCentre.y + (item.lineEnd.y - kCentre.y) * k / 10;
      EXPECT_TRUE(litNear(s, x, y)) << x << ", " << y;
    }
  }
  expectEllipse(s);
  expectOnlyEllipseAnd(s, lines);
  for (int r : {2, 10, 11, 13, 15, 16, 19, 24}) EXPECT_EQ(row(s, r), padded("", 40)) << r;
}

TEST_F(PieChart, ClosingKeyGivesPendingOptionAndLeavesTheClearedWideScreen) {
  struct Case {
    console::KeyPress press;
    float option;
  };
  forEachCase(
      {Case{console::KeyPress::character('3'), 3.0f}, Case{console::KeyPress::character('9'), 9.0f},
       Case{console::KeyPress::character('\r'), 0.0f},
       Case{console::KeyPress::character('a'), 0.0f}, Case{console::KeyPress::extended(72), 0.0f}},
      [](const Case& c) {
        return std::tuple(
            c.press.kind == console::KeyPress::Kind::Extended ? "extended" : "character",
            int{c.press.code});
      },
      [&](const Case& c) {
        ScriptedSession r{Routines::None};
        r.state.chartTitle = "T";
        r.state.chartCount = 1;
        r.state.pieLabel[1] = "A";
        r.state.pieValue[1] = 1.0f;
        r.state.pendingOption = 7;
        r.host.addKeys(std::vector<console::KeyPress>{c.press});
        drawPieChart(r.session);
        EXPECT_EQ(r.state.pendingOption.value(), c.option) << "key code " << int(c.press.code);
        const console::Screen& s = r.console.screen();
        EXPECT_EQ(s.mode, ScreenMode::Graphics640);
        EXPECT_EQ(s.width, 80);
        EXPECT_EQ(s.pixelWidth, 640);
        EXPECT_TRUE(std::all_of(s.pixels.begin(), s.pixels.end(), [](auto p) { return p == 0; }));
        for (int line = 1; line <= 25; ++line) EXPECT_EQ(row(s, line), padded("", 80));
      });
}

TEST_F(PieChart, ZeroTotalIsDivisionByZeroOnAnEightyColumnTextScreen) {
  chart("HOT WATER USAGE", {{"A", 0.0f}, {"B", 0.0f}});
  ASSERT_EQ(console::errorOf([&] { drawPieChart(rig.session); }), 11);
  const console::Screen& s = rig.console.screen();
  EXPECT_EQ(s.mode, ScreenMode::Text);
  EXPECT_EQ(s.width, 80);
  EXPECT_EQ(s.visiblePage, 0);
  EXPECT_EQ(s.activePage, 0);
}

TEST_F(PieChart, NoItemsDrawsTitleEllipseAndClosingLineOnly) {
  chart("EMPTY", {});
  rig.host.addKeys("5");
  drawPieChart(rig.session);
  const console::Screen& s = shown();
  expectEllipse(s);
  expectOnlyEllipseAnd(s, {});
  EXPECT_EQ(rig.state.pendingOption.value(), 5.0f);
}

// The building load passes up to 27 items, the size of the input tables; a count beyond them
// is a subscript out of range before anything is drawn.
TEST(PieChartItems, TwentySevenItemsFitAndMoreAreSubscriptOutOfRange) {
  for (const int count : {27, 28}) {
    ScriptedSession r{Routines::None};
    r.state.chartTitle = "YEARLY HEAT LOAD";
    r.state.chartCount = count;
    for (std::size_t i = 1; i <= shell::kPieItems; ++i) {
      r.state.pieLabel[i] = "SURFACE " + std::to_string(i);
      r.state.pieValue[i] = 1.0f;
    }
    r.host.addKeys("1");
    if (count == 27) {
      drawPieChart(r.session);
      EXPECT_EQ(r.state.pendingOption.value(), 1.0f);
      const console::Screen& s = r.host.screens().front();
      // The last line closes the first slice at 6.28318.
      EXPECT_TRUE(segmentDrawn(s, {kCentre, {204, 100}}));
      continue;
    }
    ASSERT_EQ(console::errorOf([&] { drawPieChart(r.session); }), 9);
    EXPECT_TRUE(r.host.screens().empty());
    EXPECT_EQ(r.console.screen().mode, ScreenMode::Text);
  }
}

// F1 at the closing wait: the help page shows in a 40-column text mode, the drawing is gone,
// and the wait goes on.
TEST_F(PieChart, HelpFromTheChartShowsFortyColumnsAndTheWaitGoesOn) {
  chart("HOT WATER USAGE", {{"SHOWERS", 5.0f}});
  rig.state.helpContext = shell::HelpPage::Blank;
  rig.state.cursorRow = 12;
  rig.state.cursorColumn = 30;
  rig.console.setKeyHandler(console::EventKey::F1, [this] { help::showHelp(rig.session); });
  rig.console.keyOn(console::EventKey::F1);
  rig.host.addKeys("{F1}x4");
  drawPieChart(rig.session);

  ASSERT_EQ(rig.host.screens().size(), 3u);
  const console::Screen& page = rig.host.screens()[1];
  EXPECT_EQ(page.mode, ScreenMode::Text);
  EXPECT_EQ(page.width, 40);
  EXPECT_EQ(page.visiblePage, 1);
  EXPECT_EQ(row(page, 25), padded("     When ready, hit any key.     ", 40));

  const console::Screen& after = rig.host.screens()[2];
  EXPECT_EQ(after.mode, ScreenMode::Text);
  EXPECT_EQ(after.width, 40);
  EXPECT_EQ(after.visiblePage, 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(after, r), padded("", 40)) << r;
  EXPECT_EQ(after.cursorRow, 12);
  EXPECT_EQ(after.cursorColumn, 30);

  // The key that closes the chart, not the one that closed the help page, is the option.
  EXPECT_EQ(rig.state.pendingOption.value(), 4.0f);
  EXPECT_EQ(rig.console.screen().width, 80);
}

// A saved column beyond 40 cannot be reached on the chart's 40-column screen: error 5, and the
// error line then goes to an 80-column text screen.
TEST_F(PieChart, HelpReturningBeyondFortyColumnsIsIllegalFunctionCall) {
  chart("HOT WATER USAGE", {{"SHOWERS", 5.0f}});
  rig.state.helpContext = shell::HelpPage::Blank;
  rig.state.cursorRow = 12;
  rig.state.cursorColumn = 45;
  rig.console.setKeyHandler(console::EventKey::F1, [this] { help::showHelp(rig.session); });
  rig.console.keyOn(console::EventKey::F1);
  rig.host.addKeys("{F1}x");
  ASSERT_EQ(console::errorOf([&] { drawPieChart(rig.session); }), 5);
  EXPECT_EQ(rig.console.screen().mode, ScreenMode::Text);
  EXPECT_EQ(rig.console.screen().width, 80);
  EXPECT_EQ(rig.console.screen().visiblePage, 0);
}

}  // namespace
}  // namespace hestiva::charts
