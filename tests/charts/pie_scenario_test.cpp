// The pie chart and the welcome screen in the whole program, run on the script host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"

namespace hestiva::charts {
namespace {

using console::ScreenMode;
using testing::padded;
using testing::ProgramRun;
using testing::ProgramSetup;
using testing::row;
using testing::runWholeProgram;

// Option 1 with every default, "y" for the chart, then `closing` at the chart.
std::string hotWaterChartKeys(const std::string& closing) {
  // 8 uses, 2 temperatures, fuel, fuel cost.
  return "1{Enter*12}y{Enter}" + closing;
}

const testing::PresentedScreen* firstGraphicsScreen(const ProgramRun& run) {
  for (const auto& f : run.presented)
    if (f.screen.mode == ScreenMode::Graphics320) return &f;
  return nullptr;
}

TEST(PieChartScenario, HotWaterChartAndADigitThatStartsTheNextOption) {
  const ProgramRun run = runWholeProgram({.keys = hotWaterChartKeys("2")});
  const testing::PresentedScreen* chart = firstGraphicsScreen(run);
  ASSERT_NE(chart, nullptr);
  const console::Screen& s = chart->screen;
  EXPECT_EQ(s.width, 40);
  EXPECT_EQ(row(s, 1), padded("           HOT WATER USAGE", 40));
  EXPECT_EQ(row(s, 25), padded("     When ready, hit any key.", 40));
  // "LAUNDRY(WARM)" is shown cut to its first 12 characters.
  int found = 0;
  for (int r = 7; r <= 19; ++r) {
    const std::string text = row(s, r);
    const auto at = text.find("LAUNDRY(WARM");
    if (at == std::string::npos) continue;
    ++found;
    EXPECT_TRUE(at + 12 == text.size() || text[at + 12] == ' ') << text;
  }
  EXPECT_EQ(found, 1);

  // The digit that closed the chart starts option 2 without the menu, on a text screen.
  const console::Screen& last = run.finalScreen;
  EXPECT_EQ(last.mode, ScreenMode::Text);
  EXPECT_EQ(last.width, 80);
  EXPECT_NE(row(last, 25).find("Mode is SOLAR ENERGY."), std::string::npos) << row(last, 25);
}

TEST(PieChartScenario, AllUsesZeroIsErrorElevenOnTheTextScreen) {
  std::string keys = "1";
  for (int i = 0; i < 7; ++i) keys += "0{Enter}";
  for (int i = 0; i < 5; ++i) keys += "{Enter}";
  keys += "y{Enter}";
  const ProgramRun run = runWholeProgram({.keys = keys});
  ASSERT_EQ(run.end, ProgramRun::End::KeysRanOut);
  const console::Screen& s = run.finalScreen;
  EXPECT_EQ(s.mode, ScreenMode::Text);
  EXPECT_EQ(s.width, 80);
  EXPECT_EQ(s.visiblePage, 0);
  EXPECT_EQ(row(s, 25).substr(0, 63),
            " ***** Error number  11  detected. Press any key for Main Menu.");
}

TEST(WelcomeScenario, StartUpShowsTheWelcomeAndItsKeyStartsNothing) {
  const ProgramRun run = runWholeProgram({.welcomeKey = "", .keys = "3"});
  ASSERT_FALSE(run.presented.empty());
  const console::Screen& s = run.presented.front().screen;
  EXPECT_EQ(s.mode, ScreenMode::Graphics640);
  EXPECT_EQ(row(s, 2).substr(35, 10), "WELCOME TO");
  EXPECT_EQ(row(s, 25), padded(std::string(27, ' ') + "When ready, hit any key.", 80));
  // The main menu follows; the 3 did not start option 3.
  EXPECT_NE(row(run.finalScreen, 25).find("Mode is MAIN MENU"), std::string::npos);
}

TEST(WelcomeScenario, F1OnTheWelcomeScreenShowsTheGeneralPage) {
  const ProgramRun run = runWholeProgram({.welcomeKey = "", .keys = "{F1}x"});
  // The welcome screen, the general page at 80 columns, then page 0 blank, cursor at 1, 1.
  ASSERT_GE(run.presented.size(), 3u);
  const std::vector<testing::PresentedScreen> shown = run.presentedAfterKeys(1);
  ASSERT_FALSE(shown.empty());
  const console::Screen& page = shown.front().screen;
  EXPECT_EQ(page.mode, ScreenMode::Text);
  EXPECT_EQ(page.visiblePage, 1);
  EXPECT_EQ(page.width, 80);
  EXPECT_EQ(
      row(page, 1),
      padded("This program calculates a variety of heat and solar-related items that may be", 80));
  const console::Screen& after = run.finalScreen;
  EXPECT_EQ(after.visiblePage, 0);
  EXPECT_EQ(after.mode, ScreenMode::Text);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(after, r), padded("", 80)) << r;
  EXPECT_EQ(after.cursorRow, 1);
  EXPECT_EQ(after.cursorColumn, 1);
}

TEST(WelcomeScenario, MonochromeInitialValuesShowTheTextsWithoutTheDrawing) {
  const ProgramRun run =
      runWholeProgram({.initialValues = testing::defaultInitialValues(true), .welcomeKey = ""});
  ASSERT_FALSE(run.presented.empty());
  const console::Screen& s = run.presented.front().screen;
  EXPECT_EQ(row(s, 19).substr(31, 12), "Version 1.20");
  EXPECT_EQ(row(s, 23), padded(std::string(9, ' ') + "When ready, hit any key.", 80));
  EXPECT_EQ(row(s, 24), padded("", 80));
  EXPECT_EQ(row(s, 25), padded("", 80));
  for (const auto p : s.pixels) ASSERT_EQ(p, 0);
}

// The pie chart is not offered on a monochrome display: the results end with the pause.
TEST(PieChartScenario, MonochromeDisplayEndsTheResultsWithThePause) {
  std::string keys = "1";
  for (int i = 0; i < 12; ++i) keys += "{Enter}";
  const ProgramRun run =
      runWholeProgram({.initialValues = testing::defaultInitialValues(true), .keys = keys});
  EXPECT_EQ(firstGraphicsScreen(run), nullptr);
  EXPECT_EQ(row(run.finalScreen, 25).substr(0, 34), "     When ready, hit any key.     ");
}

}  // namespace
}  // namespace hestiva::charts
