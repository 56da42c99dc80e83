#include "calculators/hotwater.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/number_forms.h"
#include "console/screen.h"
#include "shell/run_state.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"
#include "tests/support/table_cases.h"

namespace hestiva::calculators {
namespace {

using console::Single;
using hestiva::testing::forEachCase;
using testing::promptRow;
using testing::runWholeProgram;
using testing::upTo;

// The option the tests start from the main menu.
constexpr int kOption = 1;
// The questions of option 1 answered with their defaults: the seven uses and the other use; then
// also the two temperatures; then also the fuel (empty: gas) and the price.
const std::string kEightUses = "{Enter*8}";
const std::string kUsesAndTemperatures = kEightUses + "{Enter}{Enter}";
const std::string kAllDefaults = kUsesAndTemperatures + "{Enter}{Enter}";

const std::string kFuelQuestion = "Enter fuel type : (E)lectricty,(O)il,(G)as, or (P)ropane [G]?";
const std::string kChartRow =
    upTo("Graphic display of usage (Y or N)? ", 50) + "Mode is HOT WATER.";

// The whole screen of this run is the golden case hot_water_default; here, what it leaves in
// the run state for the other options.
TEST(HotWaterOption, DefaultHouseholdOnGas) {
  const auto run = runWholeProgram({.option = kOption, .keys = kAllDefaults});
  const shell::RunState& st = run.state;
  EXPECT_EQ(st.hotWaterAnnualEnergy, Single(35758000));
  EXPECT_EQ(st.fuelType, Single(3));
  EXPECT_EQ(st.answer, "g");
}

TEST(HotWaterOption, ElectricityHasTheSmallerStandbyAllowance) {
  const auto run =
      runWholeProgram({.option = kOption, .keys = kUsesAndTemperatures + "E{Enter}{Enter}"});
  EXPECT_EQ(run.finalRow(16), kFuelQuestion + " E");
  EXPECT_EQ(run.finalRow(17), "Enter fuel cost ($/kwh)  [   .35 ]");
  EXPECT_EQ(run.finalRow(20), "Estimated annual energy used is         33,158,000.");
  EXPECT_EQ(run.finalRow(21), "Estimated annual cost to heat water is   $3,420.35");
  EXPECT_EQ(run.state.hotWaterAnnualEnergy, Single(33158000));
  EXPECT_EQ(run.state.fuelType, Single(1));
}

TEST(HotWaterOption, FuelRepliesByTheirInitial) {
  struct Case {
    const char* reply;
    int fuelType;
    const char* costUnit;
  };
  const Case cases[] = {{"electric", 1, "$/kwh"},
                        {"Oil", 2, "$/gal"},
                        {"g", 3, "$/100 ft^3"},
                        {"Propane", 4, "$/gal"}};
  forEachCase(cases, &Case::reply, [&](const Case& c) {
    const auto run =
        runWholeProgram({.option = kOption, .keys = kUsesAndTemperatures + c.reply + "{Enter}"});
    EXPECT_EQ(run.state.fuelType, Single(c.fuelType)) << c.reply;
    EXPECT_EQ(run.finalRow(17), std::string("Enter fuel cost (") + c.costUnit + ")  [   .35 ]")
        << c.reply;
  });
}

TEST(HotWaterOption, UnknownFuelAsksAgainOnTheNextLine) {
  const auto run =
      runWholeProgram({.option = kOption, .keys = kUsesAndTemperatures + "x{Enter}{Enter}{Enter}"});
  EXPECT_EQ(run.finalRow(16), kFuelQuestion + " x");
  EXPECT_EQ(run.finalRow(17), "Enter fuel type : (E)lectricty,(O)il,(G)as, or (P)ropane [G]?");
  EXPECT_EQ(run.finalRow(18), "Enter fuel cost ($/100 ft^3)  [   .35 ]");
  EXPECT_EQ(run.finalRow(21), "Estimated annual energy used is         35,758,000.");
}

TEST(HotWaterOption, TypedAnswersAreKeptAsTheNextDefaults) {
  // Option 1 twice: the second run offers the first run's answers.
  const auto run = runWholeProgram({.option = kOption,
                                    .keys = "10{Enter*7}100{Enter}45{Enter}"
                                            "130{Enter}o{Enter}1.25{Enter}1{Enter}"});
  EXPECT_EQ(run.finalRow(3), promptRow("BATH/SHOWER", "10.00"));
  const shell::RunState& st = run.state;
  EXPECT_EQ(st.weeklyUses[1], Single(10));
  EXPECT_EQ(st.weeklyUses[8], Single(100));
  EXPECT_EQ(st.inletTemperature, Single(45));
  EXPECT_EQ(st.outletTemperature, Single(130));
  EXPECT_EQ(st.hotWaterFuelCost, Single(1.25f));
  EXPECT_EQ(st.fuelType, Single(2));
}

TEST(HotWaterOption, AnOutletBelowTheInletGivesANegativeRise) {
  // -90 degrees: -28,158 thousand BTU of water energy, then the standby allowance of 7,600.
  const auto run = runWholeProgram(
      {.option = kOption, .keys = kEightUses + "140{Enter}50{Enter}{Enter}{Enter}"});
  EXPECT_EQ(run.state.hotWaterAnnualEnergy, Single(-20558000));
  EXPECT_EQ(run.finalRow(20), "Estimated annual energy used is         %-20,558,000.");
  EXPECT_EQ(run.finalRow(21), "Estimated annual cost to heat water is     -$73.54");
}

TEST(HotWaterOption, F3AtTheFirstQuestionGoesStraightToTheResults) {
  const auto run = runWholeProgram({.option = kOption, .keys = "{F3}"});
  EXPECT_EQ(run.finalRow(3), promptRow("BATH/SHOWER", "21.00"));
  EXPECT_EQ(run.finalRow(4), "");
  EXPECT_EQ(run.finalRow(5), "Total weekly hot water use is  722  gallons");
  EXPECT_EQ(run.finalRow(6), "");
  EXPECT_EQ(run.finalRow(7), "");
  EXPECT_EQ(run.finalRow(8), "Estimated annual energy used is         35,758,000.");
  EXPECT_EQ(run.finalRow(9), "Estimated annual cost to heat water is     $182.70");
  EXPECT_EQ(run.finalRow(25), kChartRow);
  EXPECT_EQ(run.state.weeklyUses[1], Single(21));
  EXPECT_EQ(run.state.fuelType, Single(3));
}

TEST(HotWaterOption, F3AtTheInletTemperatureStillAsksForTheFuelButNotThePrice) {
  // Typing 12 before F3 changes nothing: the interrupted question keeps its value. The outlet
  // question returns at once, dropping the key typed ahead of it ("z").
  const auto run = runWholeProgram({.option = kOption, .keys = kEightUses + "12{F3}z{Enter}"});
  EXPECT_EQ(run.finalRow(15), promptRow("Temperature of hot water outlet", "140.00"));
  EXPECT_EQ(run.finalRow(16), kFuelQuestion);
  EXPECT_EQ(run.finalRow(17), "");
  EXPECT_EQ(run.finalRow(18), "");
  EXPECT_EQ(run.finalRow(19), "Estimated annual energy used is         35,758,000.");
  EXPECT_EQ(run.finalRow(20), "Estimated annual cost to heat water is     $182.70");
  EXPECT_EQ(run.state.inletTemperature, Single(50));
}

TEST(HotWaterOption, F2TakesEveryLaterDefaultButStillAsksTheFuel) {
  // 30 is taken; each later numeric question returns at once and drops one key typed ahead of
  // it ("z"): nine before the fuel question, one at the price.
  const auto run = runWholeProgram({.option = kOption, .keys = "30{F2}zzzzzzzzz{Enter}z"});
  EXPECT_EQ(run.finalRow(4), promptRow("LAUNDRY (HOT WATER)", "3.00"));
  EXPECT_EQ(run.finalRow(12), "Total weekly hot water use is  857  gallons");
  EXPECT_EQ(run.finalRow(16), kFuelQuestion);
  EXPECT_EQ(run.finalRow(17), "Enter fuel cost ($/100 ft^3)  [   .35 ]");
  EXPECT_EQ(run.finalRow(21), "Estimated annual cost to heat water is     $206.65");
  EXPECT_EQ(run.state.weeklyUses[1], Single(30));
  EXPECT_EQ(run.finalRow(25), kChartRow);
}

TEST(HotWaterOption, MetricVolumesAndTemperatures) {
  // F6 at the main menu: the other use is offered in liters, the temperatures in Celsius.
  const auto run =
      runWholeProgram({.welcomeKey = "", .keys = "{Enter}{F6}1" + kUsesAndTemperatures});
  EXPECT_EQ(run.finalRow(10), promptRow("OTHER HOT WATER USAGE", "189.50"));
  // 722 gallons a week, shown in liters (722 / 0.26385).
  EXPECT_EQ(run.finalRow(12), "Total weekly hot water use is  2736.403  liters");
  EXPECT_EQ(run.finalRow(14), promptRow("Temperature of inlet water", "9.99"));
  EXPECT_EQ(run.finalRow(15), promptRow("Temperature of hot water outlet", "59.94"));
  // The two conversions are not exact inverses.
  EXPECT_EQ(console::freeForm(run.state.inletTemperature), " 49.982");
  EXPECT_EQ(console::freeForm(run.state.outletTemperature), " 139.892");
}

TEST(HotWaterOption, F6DuringTheOtherUseTakesTheAnswerInLiters) {
  // Offered as 50 gallons; after F6 the accepted 50 is read as liters.
  const auto run = runWholeProgram({.option = kOption, .keys = "{Enter*7}{F6}{Enter}"});
  EXPECT_EQ(run.finalRow(10), promptRow("OTHER HOT WATER USAGE", "50.00"));
  EXPECT_EQ(console::freeForm(run.state.weeklyUses[8]), " 13.1925");
  EXPECT_NE(run.finalRow(12).find(" liters"), std::string::npos) << run.finalRow(12);
  EXPECT_EQ(run.finalRow(14), promptRow("Temperature of inlet water", "9.99"));
}

TEST(HotWaterOption, ANumericChartReplyStartsThatOption) {
  const auto run = runWholeProgram({.option = kOption, .keys = kAllDefaults + "3{Enter}"});
  // No chart; the main menu starts option 3 at once.
  EXPECT_EQ(run.lastScreen().mode, console::ScreenMode::Text);
  EXPECT_NE(run.finalRow(25).find("Mode is ENERGY LOAD."), std::string::npos) << run.finalRow(25);
}

TEST(HotWaterOption, NoChartQuestionOnAMonochromeDisplay) {
  const auto run =
      runWholeProgram({.initialValues = hestiva::testing::defaultInitialValues(/*monochrome=*/true),
                       .option = kOption,
                       .keys = kAllDefaults});
  EXPECT_EQ(run.finalRow(21), "Estimated annual cost to heat water is     $182.70");
  EXPECT_EQ(run.finalRow(25).substr(0, 34), "     When ready, hit any key.     ");
}

TEST(HotWaterOption, YesDrawsThePieChartOfTheWeeklyUseCounts) {
  const auto run = runWholeProgram({.option = kOption, .keys = kAllDefaults + "yes{Enter}"});
  EXPECT_EQ(run.lastScreen().mode, console::ScreenMode::Graphics320);
  const shell::RunState& st = run.state;
  EXPECT_EQ(st.chartTitle, "HOT WATER USAGE");
  EXPECT_EQ(st.chartCount, Single(7));
  const char* labels[] = {"",           "BATH/SHOWER",  "LAUNDRY(HOT)", "LAUNDRY(WARM)",
                          "DISHWASHER", "DISHES(HAND)", "WASHING H&F",  "FOOD PREP."};
  const int counts[] = {0, 21, 3, 7, 9, 2, 14, 2};
  for (std::size_t k = 1; k <= 7; ++k) {
    EXPECT_EQ(st.pieLabel[k], labels[k]) << k;
    EXPECT_EQ(st.pieValue[k], Single(counts[k])) << k;
  }
}

TEST(HotWaterOption, AfterThePieChartTheTextScreenComesBack) {
  const auto run = runWholeProgram({.option = kOption, .keys = kAllDefaults + "y{Enter}x"});
  EXPECT_EQ(run.lastScreen().mode, console::ScreenMode::Text);
  EXPECT_EQ(run.lastScreen().width, 80);
  EXPECT_NE(run.finalRow(22).find("Choose an option:"), std::string::npos) << run.finalRow(22);
}

// The arithmetic of the option on its own, with the household of the design's example.
TEST(HotWaterArithmetic, WeeklyGallonsEnergyAndCost) {
  shell::Table<8> uses{0, 21, 3, 7, 9, 2, 14, 2, 50};
  const shell::Table<7> gallonsPerUse{0, 15, 25, 15, 15, 4, 2, 3};
  EXPECT_EQ(weeklyHotWaterGallons(uses, gallonsPerUse), Single(722));
  uses[8] = 0;
  EXPECT_EQ(weeklyHotWaterGallons(uses, gallonsPerUse), Single(672)) << "the other use is gallons";

  // 722 gallons from 50 to 140 degrees: 541.5 thousand BTU a week, 52 weeks.
  EXPECT_EQ(yearlyWaterEnergy(722, 50, 140), Single(28158));
  EXPECT_EQ(yearlyWaterEnergy(722, 140, 50), Single(-28158)) << "a negative rise is kept";
  EXPECT_EQ(yearlyWaterEnergy(0, 50, 140), Single(0));

  struct Case {
    bool electricity;
    float fuelPerThousandBtu;
    float annualEnergy;  // thousands of BTU
    const char* fuelUnits;
    const char* cost;
  };
  const Case cases[] = {
      {false, 0.013f, 35758, "464.854", "  182.70"},  // gas
      {true, 0.293f, 33158, "9715.294", " 3420.35"},  // electricity: the smaller allowance
  };
  forEachCase(
      cases, [](const Case& c) { return c.electricity ? "electricity" : "gas"; },
      [&](const Case& c) {
        const Single energy = withStandbyEnergy(28158, c.electricity);
        EXPECT_EQ(energy, Single(c.annualEnergy));
        const Single fuelUnits = energy * Single(c.fuelPerThousandBtu);
        EXPECT_EQ(console::freeForm(fuelUnits), std::string(" ") + c.fuelUnits);
        const std::array<console::Item, 1> cost{yearlyWaterCost(fuelUnits, 0.35f)};
        EXPECT_EQ(console::formatTemplate("#####.##", cost), c.cost);
      });
  EXPECT_EQ(yearlyWaterCost(0, 0.35f), Single(20)) << "20 dollars a year whatever the fuel";
}

}  // namespace
}  // namespace hestiva::calculators
