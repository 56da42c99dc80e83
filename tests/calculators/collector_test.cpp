#include "calculators/collector.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "console/basic_error.h"
#include "console/number_forms.h"
#include "shell/run_state.h"
#include "tests/support/error_of.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"
#include "tests/support/table_cases.h"

namespace hestiva::calculators {
namespace {

using console::Single;
using hestiva::testing::forEachCase;
using testing::promptRow;
using testing::runWholeProgram;

// Option 1 with every default (35,758,000 BTU a year), its chart reply "2" starting option 2
// with the default collector, whose chart reply "5" starts collector sizing.
constexpr const char* kAfterHotWaterAndFlux = "{Enter}1{Enter*12}2{Enter*4}5{Enter}";

const std::string kLoadQuestion = "Calculate for Hot water(W) or Heat load(H)  [ W ]? ";
const std::string kCaseQuestion = "Calculate for (W)orst case or (A)verage  [ A ]  ? ";
const std::string kPause = "     When ready, hit any key.     ";

TEST(CollectorSizingOption, AverageCaseForTheHotWater) {
  const auto run = runWholeProgram(
      {.welcomeKey = "", .keys = std::string(kAfterHotWaterAndFlux) + "{Enter}{Enter}{Enter}"});
  EXPECT_EQ(run.finalRow(1), promptRow("Efficiency of selected solar panel", "0.75"));
  EXPECT_EQ(run.finalRow(2), "Calculate for Hot water(W) or Heat load(H)  [ W ]?");
  EXPECT_EQ(run.finalRow(3), "Calculate for (W)orst case or (A)verage  [ A ]  ?");
  // The single-precision area: the last product rounds up to 66.86308.
  EXPECT_EQ(run.finalRow(15), "Estimated collector size needed is  66.86308  ft^2");
  EXPECT_EQ(run.finalRow(16), " or approximately  2  panels.");
  EXPECT_EQ(testing::row(run.lastScreen(), 25).substr(0, 34), kPause);
  EXPECT_EQ(run.finalRow(25).substr(34), "               Mode is COLLECTOR SIZING.");
}

TEST(CollectorSizingOption, WorstCaseTakesThePoorestMonth) {
  const auto run =
      runWholeProgram({.welcomeKey = "",
                       .keys = std::string(kAfterHotWaterAndFlux) + "{Enter}W{Enter}Worst{Enter}"});
  EXPECT_EQ(run.finalRow(15), "Estimated collector size needed is  102.2989  ft^2");
  EXPECT_EQ(run.finalRow(16), " or approximately  3  panels.");
}

TEST(CollectorSizingOption, TheLoadChoiceIsTheWholeReplyInCapitals) {
  // "w", "Water" and "HEAT" are asked again; "H" takes the heating load, still 0.
  const auto run =
      runWholeProgram({.welcomeKey = "",
                       .keys = std::string(kAfterHotWaterAndFlux) +
                               "{Enter}w{Enter}Water{Enter}HEAT{Enter}H{Enter}{Enter}"});
  EXPECT_EQ(run.finalRow(2), kLoadQuestion + "w");
  EXPECT_EQ(run.finalRow(3), kLoadQuestion + "Water");
  EXPECT_EQ(run.finalRow(4), kLoadQuestion + "HEAT");
  EXPECT_EQ(run.finalRow(5), kLoadQuestion + "H");
  EXPECT_EQ(run.finalRow(6), kCaseQuestion.substr(0, kCaseQuestion.size() - 1));
  EXPECT_EQ(run.finalRow(15), "Estimated collector size needed is  0  ft^2");
  EXPECT_EQ(run.finalRow(16), " or approximately  0  panels.");
}

TEST(CollectorSizingOption, TheCaseChoiceTakesAnyReplyBeginningWithAOrW) {
  const auto run = runWholeProgram(
      {.welcomeKey = "",
       .keys = std::string(kAfterHotWaterAndFlux) + "{Enter}{Enter}x{Enter}average{Enter}"});
  EXPECT_EQ(run.finalRow(3), kCaseQuestion + "x");
  EXPECT_EQ(run.finalRow(4), kCaseQuestion + "average");
  EXPECT_EQ(run.finalRow(15), "Estimated collector size needed is  66.86308  ft^2");
}

TEST(CollectorSizingOption, AnEfficiencyAboveOneIsAPercentage) {
  struct Case {
    const char* reply;
    float stored;
  };
  const Case cases[] = {{"75", 0.75f}, {"1", 1}, {"1.5", 0.015f}, {".5", 0.5f}};
  forEachCase(cases, &Case::reply, [&](const Case& c) {
    // No flux yet: the option ends in error 11 after storing the efficiency.
    const auto run = runWholeProgram(
        {.welcomeKey = "", .keys = std::string("{Enter}5") + c.reply + "{Enter}{Enter}{Enter}"});
    EXPECT_EQ(run.state.collectorEfficiency, Single(c.stored)) << c.reply;
  });
}

TEST(CollectorSizingOption, WithoutSolarFluxTheAreaIsADivisionByZero) {
  const auto run = runWholeProgram({.welcomeKey = "", .keys = "{Enter}5{Enter}{Enter}{Enter}"});
  // The error line blanks 68 columns: the end of "Mode is COLLECTOR SIZING." stays.
  EXPECT_EQ(run.finalRow(25),
            " ***** Error number  11  detected. Press any key for Main Menu.     IZING.");
}

TEST(CollectorSizingOption, ThePanelCountDropsTheFraction) {
  // Efficiency 0.5: the average area is 100.2946, three panels and a bit.
  const auto run = runWholeProgram(
      {.welcomeKey = "", .keys = std::string(kAfterHotWaterAndFlux) + ".5{Enter}{Enter}{Enter}"});
  EXPECT_EQ(run.finalRow(15), "Estimated collector size needed is  100.2946  ft^2");
  EXPECT_EQ(run.finalRow(16), " or approximately  3  panels.");
}

TEST(CollectorSizingOption, ANegativeEnergyCutsThePanelsTowardsZeroInSquareFeetAlways) {
  // Outlet 50 below inlet 140 gives -20,558,000 BTU a year; metric units chosen at the
  // efficiency question change nothing, the area is in square feet; -1.28 panels shows -1.
  const auto run = runWholeProgram(
      {.welcomeKey = "",
       .keys = "{Enter}1{Enter*8}140{Enter}50{Enter*3}2{Enter*4}5{Enter}{F6}{Enter*3}"});
  EXPECT_EQ(run.state.hotWaterAnnualEnergy, Single(-20558000.0f));
  EXPECT_EQ(run.state.unitSystem, Single(2));
  EXPECT_EQ(run.finalRow(15), "Estimated collector size needed is -38.44094  ft^2");
  EXPECT_EQ(run.finalRow(16), " or approximately -1  panels.");
  EXPECT_EQ(run.finalRow(25).substr(34), "               Mode is COLLECTOR SIZING.");
}

TEST(CollectorSizingOption, F2StillAsksTheTwoLetterQuestions) {
  const auto run = runWholeProgram(
      {.welcomeKey = "", .keys = std::string(kAfterHotWaterAndFlux) + "{F2}{Enter}w{Enter}"});
  EXPECT_EQ(run.finalRow(15), "Estimated collector size needed is  102.2989  ft^2");
  EXPECT_EQ(testing::row(run.lastScreen(), 25).substr(0, 34), kPause);
}

// The arithmetic of the option on its own, with the design's daily values (latitude 39, tilt 30,
// azimuth 10) and the hot-water energy of the default household.
TEST(CollectorArithmetic, FluxAreaAndPanels) {
  const shell::Table<12> dailyFlux{0,    1422, 1788, 2114, 2305, 2336, 2322,
                                   2322, 2284, 2098, 1755, 1405, 1276};
  EXPECT_EQ(fluxPerDay(dailyFlux, false), Single(1952.25f));
  EXPECT_EQ(fluxPerDay(dailyFlux, true), Single(1276));

  struct Case {
    float flux;
    const char* area;
    float panels;
  };
  // In single precision the last product of the average case rounds up to 66.86308.
  const Case cases[] = {{1952.25f, " 66.86308", 2}, {1276, " 102.2989", 3}};
  forEachCase(cases, &Case::flux, [&](const Case& c) {
    const Single area = collectorArea(35758000, c.flux, 0.75f);
    EXPECT_EQ(console::freeForm(area), c.area);
    EXPECT_EQ(panelCount(area), Single(c.panels));
  });
  EXPECT_EQ(collectorArea(0, 1276, 0.75f), Single(0)) << "no energy: no collector";
  const auto errorOf = [](Single flux, Single efficiency) {
    return console::errorOf([&] { (void)collectorArea(35758000, flux, efficiency); });
  };
  EXPECT_EQ(errorOf(0, 0.75f), 11) << "no solar flux";
  EXPECT_EQ(errorOf(1276, 0), 11) << "no efficiency";
}

TEST(CollectorArithmetic, EfficiencyAndPanelRules) {
  const std::pair<float, float> efficiencies[] = {
      {75, 0.75f}, {1, 1}, {1.5f, 0.015f}, {0.6f, 0.6f}};
  for (const auto& [reply, stored] : efficiencies) {
    EXPECT_EQ(percentageAsFraction(reply), Single(stored)) << reply;
  }
  const std::pair<float, float> panels[] = {{59.9f, 1}, {60, 2}, {29.99f, 0}, {-45, -1}};
  for (const auto& [area, count] : panels) EXPECT_EQ(panelCount(area), Single(count)) << area;
}

}  // namespace
}  // namespace hestiva::calculators
