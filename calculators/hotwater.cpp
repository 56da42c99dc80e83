#include "calculators/hotwater.h"

#include <array>
#include <string>
#include <string_view>

#include "charts/pie.h"
#include "shell/shell.h"

namespace hestiva::calculators {

namespace {

using console::Item;
using console::Single;
using shell::TRUE_FLAG;

// clang-format off
// The eight uses in question order: the question (34 characters, the width of the prompt's text
// field) and the pie-chart label. The eighth use is in gallons per week and is never charted.
constexpr std::array<std::string_view, 9> kUseQuestion{
    "",
    "BATH/SHOWER                       ",
    "LAUNDRY (HOT WATER)               ",
    "LAUNDRY (WARM WATER)              ",
    "DISHWASHER                        ",
    "WASHING DISHES BY HAND            ",
    "HAND AND FACE WASHING             ",
    "FOOD PREPARATION USING HOT WATER  ",
    "OTHER HOT WATER USAGE             ",
};
constexpr std::array<std::string_view, 8> kUseChartLabel{
    "", "BATH/SHOWER", "LAUNDRY(HOT)", "LAUNDRY(WARM)", "DISHWASHER", "DISHES(HAND)", "WASHING H&F", "FOOD PREP.",
};

constexpr std::string_view kIntro = "FOR EACH OF THE ITEMS BELOW, INDICATE THE NUMBER OF USES/WEEK.";
constexpr std::string_view kTotalLabel = "Total weekly hot water use is ";
constexpr std::string_view kInletQuestion = "Temperature of inlet water      ";
constexpr std::string_view kOutletQuestion = "Temperature of hot water outlet ";
constexpr std::string_view kOptionFuelQuestion = "Enter fuel type : (E)lectricty,(O)il,(G)as, or (P)ropane [G]";
constexpr std::string_view kSharedFuelQuestion = "Enter fuel type : (E)lec,(O)il,(G)as,(P)ropane [G]";
constexpr std::string_view kEnergyLabel = "Estimated annual energy used is        ";
constexpr std::string_view kEnergyTemplate = R"(\                                     \ #########,.)";
constexpr std::string_view kCostLabel = "Estimated annual cost to heat water is ";
constexpr std::string_view kCostTemplate = R"(\                                     \ $$####,.##)";
constexpr std::string_view kChartQuestion = "Graphic display of usage (Y or N)";
// clang-format on

static_assert(kEnergyLabel.size() == 39 && kCostLabel.size() == 39);
static_assert(kEnergyTemplate.size() == 51 && kCostTemplate.size() == 50);
static_assert(kInletQuestion.size() == 32 && kOutletQuestion.size() == 32);
constexpr bool questionsFitTheField() {
  for (std::size_t k = 1; k < kUseQuestion.size(); ++k) {
    if (kUseQuestion[k].size() != 34) return false;
  }
  return true;
}
static_assert(questionsFitTheField());

bool skipRequested(const shell::Session& s) {
  return s.state.skipInputRequested == TRUE_FLAG;
}

// The fuel code of a reply already reduced to its lower-case initial; 0 for no fuel.
Single fuelCode(const std::string& initial) {
  if (initial == "e") return 1;
  if (initial == "o") return 2;
  if (initial == "g") return 3;
  if (initial == "p") return 4;
  return 0;
}

// Turns the reply in answer into a fuel code: an empty reply means gas; only the first
// character counts, in either case.
void decodeFuelReply(shell::RunState& st) {
  st.fuelType = 0;
  if (st.answer.empty()) st.answer = "g";
  st.answer = shell::lowerInitial(st.answer);
  st.fuelType = fuelCode(st.answer);
}

void showPieChart(shell::Session& s) {
  shell::RunState& st = s.state;
  st.chartTitle = "HOT WATER USAGE";
  st.chartCount = 7;
  for (std::size_t k = 1; k <= 7; ++k) {
    st.pieLabel[k] = std::string(kUseChartLabel[k]);
    st.pieValue[k] = st.weeklyUses[k];  // uses per week, not gallons
  }
  charts::drawPieChart(s);
  s.console.setScreenMode(0, 0, 0, 0);
}

}  // namespace

void askFuelType(shell::Session& s) {
  shell::RunState& st = s.state;
  do {
    st.answer = shell::readTextReply(s.console, kSharedFuelQuestion);
    decodeFuelReply(st);
  } while (st.fuelType == 0);
}

Single weeklyHotWaterGallons(const shell::Table<8>& weeklyUses,
                             const shell::Table<7>& gallonsPerUse) {
  Single weeklyGallons = 0;
  for (std::size_t k = 1; k <= 7; ++k) {
    weeklyGallons = weeklyUses[k] * gallonsPerUse[k] + weeklyGallons;
  }
  return weeklyUses[8] + weeklyGallons;
}

Single yearlyWaterEnergy(Single weeklyGallons, Single inletTemperature, Single outletTemperature) {
  const Single temperatureRise = outletTemperature - inletTemperature;
  // gallons x degrees x 0.00833333333 gives thousands of BTU; this one product is taken in double
  // precision and rounded once.
  const Single weeklyEnergy =
      Single::fromDouble((weeklyGallons.toDouble() * temperatureRise.toDouble()) * 0.00833333333);
  return weeklyEnergy * 52;
}

Single withStandbyEnergy(Single yearlyEnergy, bool electricity) {
  // A yearly standby allowance in thousands of BTU: 5000 for electricity, 7600 otherwise.
  const Single standbyEnergy = electricity ? Single(5000) : Single(7600);
  return yearlyEnergy + standbyEnergy;
}

Single yearlyWaterCost(Single yearlyFuelUnits, Single fuelCost) {
  return yearlyFuelUnits * fuelCost + 20;  // 20 dollars a year on top of the fuel
}

namespace {

// The unit system is looked at each time it is used: F5 and F6 may change it during a question.
Single volumeFactor(const shell::RunState& st) {
  return st.volumeFactor[shell::tableIndex(st.unitSystem, 2)];
}
bool metric(const shell::RunState& st) {
  return st.unitSystem != 1;
}

// The seven counted uses; F3 ends the questions at once and keeps the count of the question it
// interrupted. The other use (gallons) is asked only when all seven were answered.
void askWeeklyUses(shell::Session& s) {
  shell::RunState& st = s.state;
  for (std::size_t k = 1; k <= 7; ++k) {
    st.entryValue = st.weeklyUses[k];
    shell::askValue(s, kUseQuestion[k]);
    if (skipRequested(s)) return;
    st.weeklyUses[k] = st.entryValue;
  }
  st.entryValue = st.weeklyUses[8] / volumeFactor(st);
  shell::askValue(s, kUseQuestion[8]);
  st.weeklyUses[8] = st.entryValue;
  st.weeklyUses[8] = volumeFactor(st) * st.weeklyUses[8];
}

// The week's volume in the current volume unit.
void writeWeeklyTotal(console::Console& c, const shell::RunState& st, Single weeklyGallons) {
  c.newLine();
  c.writeText(kTotalLabel);
  c.writeNumber(weeklyGallons / volumeFactor(st));
  c.writeText(st.volumeUnitName[shell::tableIndex(st.unitSystem, 2)]);
  c.newLine();
}

// A temperature question in the current units; the answer is kept in degrees Fahrenheit.
void askTemperature(shell::Session& s, std::string_view question, Single& temperature) {
  shell::RunState& st = s.state;
  st.entryValue = metric(st) ? shell::toCelsius(temperature) : temperature;
  shell::askValue(s, question);
  temperature = metric(st) ? shell::toFahrenheit(st.entryValue) : st.entryValue;
}

// The price of one unit of the fuel, offered with the stored one.
void askFuelCost(shell::Session& s, std::size_t fuel) {
  shell::RunState& st = s.state;
  console::Console& c = s.console;
  st.entryValue = st.hotWaterFuelCost;
  c.writeText("Enter fuel cost (");
  c.writeText(st.fuelCostUnit[fuel]);
  c.writeText(")  [  ");
  c.writeNumber(st.entryValue);
  c.writeText("]");
  shell::promptValue(s);
  st.hotWaterFuelCost = st.entryValue;
}

void showResults(console::Console& c, Single annualEnergy, Single yearlyCost) {
  c.newLine();
  c.newLine();
  const std::array<Item, 2> energyLine{std::string(kEnergyLabel), annualEnergy};
  c.writeTemplate(kEnergyTemplate, energyLine, true);
  const std::array<Item, 2> costLine{std::string(kCostLabel), yearlyCost};
  c.writeTemplate(kCostTemplate, costLine, true);
}

}  // namespace

void hotWaterOption(shell::Session& s) {
  shell::RunState& st = s.state;
  console::Console& c = s.console;

  st.helpContext = shell::HelpPage::HotWater;
  st.modeTitle = "HOT WATER.";
  shell::showStatusLine(s);

  c.writeText(kIntro);
  c.newLine();
  c.newLine();

  askWeeklyUses(s);
  const Single weeklyGallons = weeklyHotWaterGallons(st.weeklyUses, st.gallonsPerUse);
  writeWeeklyTotal(c, st, weeklyGallons);

  st.answer.clear();
  if (!skipRequested(s)) {
    c.newLine();
    askTemperature(s, kInletQuestion, st.inletTemperature);
    askTemperature(s, kOutletQuestion, st.outletTemperature);
    st.answer = shell::readTextReply(c, kOptionFuelQuestion);
  }

  // The energy, and the fuel from the reply; an unknown fuel asks again on the next line.
  Single yearlyEnergy = 0;
  for (;;) {
    yearlyEnergy = yearlyWaterEnergy(weeklyGallons, st.inletTemperature, st.outletTemperature);
    decodeFuelReply(st);
    if (st.fuelType != 0) break;
    st.answer = shell::readTextReply(c, kOptionFuelQuestion);
  }

  st.hotWaterAnnualEnergy = withStandbyEnergy(yearlyEnergy, st.answer == "e");
  const std::size_t fuel = shell::tableIndex(st.fuelType, 4);
  const Single yearlyFuelUnits = st.hotWaterAnnualEnergy * st.fuelPerThousandBtu[fuel];

  if (!skipRequested(s)) askFuelCost(s, fuel);

  // The energy is kept in BTU from here on.
  const Single yearlyCost = yearlyWaterCost(yearlyFuelUnits, st.hotWaterFuelCost);
  st.hotWaterAnnualEnergy = st.hotWaterAnnualEnergy * 1000;
  showResults(c, st.hotWaterAnnualEnergy, yearlyCost);

  if (st.monochromeDisplay == 1) {
    shell::waitForKey(s);
    return;
  }

  if (shell::askForChart(s, kChartQuestion)) showPieChart(s);
}

}  // namespace hestiva::calculators
