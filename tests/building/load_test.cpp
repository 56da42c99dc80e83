// The new-run dialogue, the calculation and its report, the results handed on and the chart
// offer of the building-load option.
#include "building/load.h"

#include <gtest/gtest.h>

#include <string>

#include "console/basic_error.h"
#include "console/number_forms.h"
#include "tests/building/building_keys.h"
#include "tests/support/error_of.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_session.h"

namespace hestiva::building::test {
namespace {

using console::Single;
using testing::padded;
using testing::row;

using LoadTest = testing::SessionTest;

// The report of this building is the golden case building_three_surfaces; here, what the run
// leaves in the run state.
TEST_F(LoadTest, ReportOfASmallBuilding) {
  st.heatingLoad = 5;
  st.coolingLoad = 6;
  EXPECT_FALSE(run(newRunDialogue, std::string(kPlainStart) + std::string(kThreeSurfaces)));
  // The door (R-value 0) and the two basement entries are kept but count for nothing.
  EXPECT_EQ(st.surfaceCount, Single(5));
  EXPECT_EQ(st.basementSlot, Single(3));  // entry 4 is the basement floor
  EXPECT_EQ(st.surfaceName[3], "Door");
  EXPECT_EQ(st.surfaceName[4], "Basement floor");
  EXPECT_EQ(st.surfaceName[5], "Below-grade walls");
  EXPECT_EQ(st.surfaceArea[4], Single(0));
  EXPECT_EQ(st.surfaceRValue[5], Single(0));
  EXPECT_EQ(st.surfaceUA[3], Single(0));
  EXPECT_EQ(st.runTitle, "House");

  EXPECT_EQ(console::freeForm(st.heatingLoad), " 1.249337E+07");
  EXPECT_EQ(st.previousHeatingLoad, Single(5));
  EXPECT_EQ(st.previousCoolingLoad, Single(6));
}

TEST_F(LoadTest, InfiltrationAloneGivesElevenPointFourTwoMillion) {
  EXPECT_FALSE(run(newRunDialogue, std::string(kPlainStart) + "{Enter}"));
  EXPECT_EQ(st.surfaceCount, Single(2));
  EXPECT_EQ(st.basementSlot, Single(0));
  EXPECT_EQ(row(4), padded(""));  // no surface line at all
  EXPECT_EQ(row(8),
            padded("Air infiltration            1.00      12000.0      213.12     %100.00"));
  EXPECT_EQ(row(12), padded("Yearly heating requirement is  11.42153  million BTU's"));
  EXPECT_EQ(console::freeForm(st.heatingLoad / Single(1000000)), " 11.42153");
}

TEST_F(LoadTest, FanQuestionAndVentilationRow) {
  // No fan: the minutes question is not asked and keeps its value.
  st.fanMinutesPerDay() = 30;
  EXPECT_FALSE(run(newRunDialogue, "T{Enter}{Enter}0{Enter}"));
  EXPECT_EQ(row(3), padded("Enter air changes/hour             [      1.00 ] "));
  EXPECT_EQ(row(4), padded("Fan capacity in cubic ft/minute    [      0.00 ] 0"));
  EXPECT_EQ(row(5), padded("What is the heating degree-days    [   2233.00 ] "));
  EXPECT_EQ(st.fanMinutesPerDay(), Single(30));

  // 100 CFM for 60 minutes: 6000 ft^3 spread over 24 hours.
  EXPECT_FALSE(run(newRunDialogue,
                   "T{Enter}{Enter}100{Enter}60{Enter*4}"
                   "n{Enter}n{Enter}{Enter}"));
  EXPECT_EQ(row(9), padded("Forced ventilation          0.02        250.0        4.44      2.04"));
}

TEST_F(LoadTest, BasementEntriesFromTheModels) {
  // Floor 24 x 30 x 6; the wall model offers the same dimensions, the depth typed 8 is capped
  // to 7, with 4 ft of R 11 insulation.
  EXPECT_FALSE(run(newRunDialogue, std::string("House{Enter}1{Enter}0{Enter}{Enter}{Enter}"
                                               "12000{Enter}y{Enter}24{Enter}30{Enter}6{Enter}"
                                               "yes{Enter}{Enter}{Enter}8{Enter}4{Enter}11{Enter}"
                                               "{Enter}")));
  EXPECT_EQ(st.surfaceCount, Single(2));
  EXPECT_EQ(st.surfaceName[1], "Basement floor");
  EXPECT_EQ(st.surfaceArea[1], Single(720));
  EXPECT_EQ(console::freeForm(st.surfaceRValue[1]), " 37.03704");
  EXPECT_EQ(st.surfaceName[2], "Below-grade walls");
  EXPECT_EQ(st.surfaceArea[2], Single(756));
  EXPECT_EQ(console::freeForm(st.surfaceRValue[2]), " 14.862");
  EXPECT_EQ(st.wallDepth, Single(7));
  EXPECT_EQ(st.basementDepth, Single(6));  // the wall model never writes the floor's fields
  EXPECT_EQ(row(4).substr(0, 57),
            "Basement floor" + std::string(15, ' ') + "720.00    37.04        19.44");
  EXPECT_EQ(row(5).substr(0, 57),
            "Below-grade walls" + std::string(12, ' ') + "756.00    14.86        50.87");
}

TEST_F(LoadTest, BasementQuestionsAskAtTheCursorInDisplayUnits) {
  st.unitSystem = 2;
  st.basementWidth = Single(2) * st.lengthFactor[2];
  EXPECT_FALSE(run(newRunDialogue, "T{Enter*6}y{Enter}"));
  EXPECT_EQ(row(8), padded("Do you want to consider basement floors? y"));
  // The question is cut to the template's 34-character field.
  EXPECT_EQ(row(9), padded("Enter width of basement            [      2.00 ] "));
}

TEST_F(LoadTest, MetricAreaIsHeldAndReportedInSquareFeet) {
  st.unitSystem = 2;
  EXPECT_FALSE(run(newRunDialogue,
                   "House{Enter}1{Enter}0{Enter}{Enter}{Enter}300{Enter}"
                   "n{Enter}n{Enter}Roof{Enter}10{Enter}10{Enter}{Enter}"));
  EXPECT_EQ(console::freeForm(st.surfaceArea[1]), " 107.6426");
  EXPECT_EQ(st.buildingVolume(), Single(300));
  EXPECT_EQ(row(4).substr(0, 44), "Roof                         107.64    10.00");
}

TEST_F(LoadTest, ATwentyFourthSurfaceEndsTheLoopWithABeep) {
  std::string keys(kPlainStart);
  for (int i = 1; i <= 23; ++i) keys += "S" + std::to_string(i) + "{Enter}1{Enter}1{Enter}";
  keys += "Extra{Enter}";
  EXPECT_FALSE(run(newRunDialogue, keys));
  EXPECT_EQ(plainBeeps(), 1u);
  EXPECT_EQ(st.surfaceCount, Single(25));
  EXPECT_EQ(st.basementSlot, Single(23));
  EXPECT_EQ(st.surfaceName[23], "S23");
  EXPECT_EQ(st.surfaceName[24], "Basement floor");
  EXPECT_EQ(st.surfaceName[25], "Below-grade walls");
}

TEST_F(LoadTest, MinusOneOpensTheHelpAtTheTitleAndTheSurfaceName) {
  // Each help page waits for a key; the question is then asked again.
  EXPECT_FALSE(run(newRunDialogue,
                   "-1{Enter} House{Enter*6}"
                   "n{Enter}n{Enter}-1{Enter} Wall{Enter}"));
  EXPECT_EQ(st.runTitle, "House");
  EXPECT_EQ(st.surfaceName[1], "Wall");
  EXPECT_EQ(st.currentSurface, Single(1));
  EXPECT_EQ(row(1), padded(" Enter title of this run."));
}

TEST_F(LoadTest, MinusOneAtTheRValueOpensThePicker) {
  // Material 3 (R 0.62) added twice, accepted with "=", then Enter takes it.
  EXPECT_FALSE(run(newRunDialogue, std::string(kPlainStart) +
                                       "Wall{Enter}100{Enter}-1{Enter}{Down}{Down}++={Enter}"));
  EXPECT_EQ(st.surfaceRValue[1], Single(0.62f) + Single(0.62f));
  // The total is written where the reply began, over the -1.
  EXPECT_EQ(row(findRow("Enter R-value")), padded("Enter R-value of surface    1.24"));
}

TEST_F(LoadTest, DivisionByZeroLeavesTheLoadsAlone) {
  st.heatingLoad = 5;
  st.previousHeatingLoad = 4;
  ASSERT_EQ(console::errorOf([&] {
              run(newRunDialogue,
                  "T{Enter}0{Enter}0{Enter}{Enter}{Enter}0{Enter}n{Enter}n{Enter}{Enter}");
            }),
            11);
  EXPECT_EQ(st.heatingLoad, Single(5));
  EXPECT_EQ(st.previousHeatingLoad, Single(4));
}

TEST_F(LoadTest, ChartItems) {
  st.fanMinutesPerDay() = 60;
  EXPECT_FALSE(run(newRunDialogue,
                   "House{Enter}1{Enter}100{Enter*4}"
                   "{Enter}n{Enter}n{Enter}" +
                       std::string(kThreeSurfaces) + "y{Enter}"));
  EXPECT_EQ(st.chartTitle, "YEARLY HEAT LOAD");
  EXPECT_EQ(st.chartCount, Single(7));
  EXPECT_EQ(st.pieLabel[1], "Wall");
  EXPECT_EQ(st.pieValue[1], Single(10));
  EXPECT_EQ(st.pieLabel[3], "Door");
  EXPECT_EQ(st.pieValue[3], Single(0));
  EXPECT_EQ(st.pieLabel[5], "Below-grade walls");
  EXPECT_EQ(st.pieLabel[6], "Air infiltration");
  EXPECT_EQ(st.pieLabel[7], "Forced ventilation");
  EXPECT_EQ(console::freeForm(st.pieValue[7]), " 4.44");
  EXPECT_EQ(st.pendingOption, Single(0));
  EXPECT_NE(con.screen().mode, console::ScreenMode::Text);  // the chart is up, waiting
}

TEST_F(LoadTest, NoVentilationItemWithoutAFan) {
  EXPECT_FALSE(run(newRunDialogue, std::string(kPlainStart) + "{Enter}Y{Enter}"));
  EXPECT_EQ(st.chartCount, Single(3));
  EXPECT_EQ(st.pieLabel[3], "Air infiltration");
}

TEST_F(LoadTest, EmptyOrOtherAnswerAtTheChartQuestionDrawsNothing) {
  // An empty answer counts as "N"; a word gives pendingOption 0; neither draws the chart.
  for (const char* answer : {"{Enter}", "no{Enter}"}) {
    SCOPED_TRACE(answer);
    st.pendingOption = -1;
    st.chartCount = 0;
    EXPECT_TRUE(run(newRunDialogue, std::string(kPlainStart) + "{Enter}" + answer));
    EXPECT_EQ(st.pendingOption, Single(0));
    EXPECT_EQ(st.chartCount, Single(0));
    EXPECT_EQ(con.screen().mode, console::ScreenMode::Text);
    // The reply's line end on row 25 scrolled the report up by one row.
    EXPECT_EQ(row(11), padded("Yearly heating requirement is  11.42153  million BTU's"));
  }
  EXPECT_EQ(st.answer, "no");
}

TEST_F(LoadTest, MainMenuFlagKeepsEveryValueButStillWaitsForLines) {
  // With F2's flag set the numeric questions return at once with their defaults (areas and
  // R-values of the loop then 0); the title, the yes/no questions and the names still wait.
  st.mainMenuRequested = 1;
  st.airChangesPerHour() = 2;
  // A key already waiting when such a question looks is dropped: "x" stands for each.
  EXPECT_FALSE(run(newRunDialogue, "T{Enter}xxxxxn{Enter}n{Enter}Wall{Enter}xx{Enter}"));
  EXPECT_EQ(st.airChangesPerHour(), Single(2));
  EXPECT_EQ(st.surfaceName[1], "Wall");
  EXPECT_EQ(st.surfaceArea[1], Single(0));
  EXPECT_EQ(st.surfaceRValue[1], Single(0));
  EXPECT_EQ(st.surfaceCount, Single(3));
}

TEST_F(LoadTest, MonochromeEndsWithThePause) {
  st.monochromeDisplay = 1;
  EXPECT_FALSE(run(newRunDialogue, std::string(kPlainStart) + "{Enter}"));
  EXPECT_EQ(row(25).substr(0, 34), "     When ready, hit any key.     ");
}

TEST(LoadProgram, OptionThreeThenADigitAtTheChartQuestion) {
  using testing::runWholeProgram;
  const testing::ProgramRun run =
      runWholeProgram({.keys = "3" + std::string(kPlainStart) + "{Enter}4{Enter}"});
  // Option 4 starts at once, without the main menu.
  const console::Screen& last = run.finalScreen;
  EXPECT_NE(row(last, 25).find("Mode is INVESTMENT RETURN."), std::string::npos);
}

TEST(LoadProgram, SecondEntryOpensTheEditorMenu) {
  using testing::runWholeProgram;
  const testing::ProgramRun run =
      runWholeProgram({.keys = "3" + std::string(kPlainStart) + "{Enter}n{Enter}3"});
  const console::Screen& last = run.finalScreen;
  EXPECT_EQ(row(last, 1).substr(0, 40), "At this point, 3 options are available :");
  EXPECT_EQ(row(last, 8).substr(0, 21), " Enter an E, N, or C ");
  EXPECT_NE(row(last, 25).find("Mode is ENERGY LOAD."), std::string::npos);
}

TEST(LoadProgram, DivisionByZeroGoesToTheErrorLine) {
  using testing::runWholeProgram;
  const testing::ProgramRun run = runWholeProgram(
      {.keys = "3T{Enter}0{Enter}0{Enter}{Enter}{Enter}0{Enter}n{Enter}n{Enter}{Enter}"});
  EXPECT_EQ(row(run.finalScreen, 25).substr(0, 60),
            " ***** Error number  11  detected. Press any key for Main Me");
}

}  // namespace
}  // namespace hestiva::building::test
