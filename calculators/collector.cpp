#include "calculators/collector.h"

#include <cstddef>
#include <string_view>

#include "shell/shell.h"

namespace hestiva::calculators {

namespace {

using console::Single;

// clang-format off
constexpr std::string_view kEfficiencyQuestion = "Efficiency of selected solar panel ";
constexpr std::string_view kLoadQuestion = "Calculate for Hot water(W) or Heat load(H)  [ W ]";
constexpr std::string_view kCaseQuestion = "Calculate for (W)orst case or (A)verage  [ A ]  ";
// clang-format on

// The yearly energy to supply: the whole reply must be "W" (or empty) or "H", in capitals.
Single askEnergyNeeded(shell::Session& s) {
  shell::RunState& st = s.state;
  for (;;) {
    st.answer = shell::readTextReply(s.console, kLoadQuestion);
    if (st.answer.empty() || st.answer == "W") return st.hotWaterAnnualEnergy;
    if (st.answer == "H") return st.heatingLoad;
  }
}

// True for the worst case; any reply beginning with A or W, in either case, is taken.
bool askWorstCase(shell::Session& s) {
  shell::RunState& st = s.state;
  for (;;) {
    st.answer = shell::readTextReply(s.console, kCaseQuestion);
    if (st.answer.empty()) return false;
    st.answer = shell::lowerInitial(st.answer);
    if (st.answer == "a") return false;
    if (st.answer == "w") return true;
  }
}

}  // namespace

Single percentageAsFraction(Single efficiency) {
  return efficiency > 1 ? efficiency / 100 : efficiency;
}

Single fluxPerDay(const shell::Table<12>& dailyFlux, bool worstCase) {
  if (worstCase) {
    Single smallest = 1E+30f;
    for (std::size_t i = 1; i <= 12; ++i) {
      if (dailyFlux[i] < smallest) smallest = dailyFlux[i];
    }
    return smallest;
  }
  Single sum = 0;
  for (std::size_t i = 1; i <= 12; ++i) sum = dailyFlux[i] + sum;
  return sum / 12;
}

Single collectorArea(Single energyNeeded, Single fluxPerDay, Single efficiency) {
  // The yearly energy as an energy per day (0.0027378509 is 1 / 365.25), over what one square
  // foot of the collector delivers in a day.
  return (energyNeeded / (fluxPerDay * efficiency)) * 0.0027378509f;
}

Single panelCount(Single collectorArea) {
  return console::fix(collectorArea / 30);  // panels of 30 square feet
}

void collectorSizingOption(shell::Session& s) {
  shell::RunState& st = s.state;
  console::Console& c = s.console;

  st.modeTitle = "COLLECTOR SIZING.";
  shell::showStatusLine(s);
  st.helpContext = shell::HelpPage::CollectorSizing;

  shell::askValue(s, kEfficiencyQuestion, st.collectorEfficiency);
  st.collectorEfficiency = percentageAsFraction(st.collectorEfficiency);

  const Single energyNeeded = askEnergyNeeded(s);
  const bool worstCase = askWorstCase(s);
  const Single area =
      collectorArea(energyNeeded, fluxPerDay(st.dailyFlux, worstCase), st.collectorEfficiency);

  c.setCursor(15, 1);
  c.writeText("Estimated collector size needed is ");
  c.writeNumber(area);
  c.writeText(" ft^2");
  c.newLine();
  c.writeText(" or approximately ");
  c.writeNumber(panelCount(area));
  c.writeText(" panels.");
  c.newLine();

  shell::waitForKey(s);
}

}  // namespace hestiva::calculators
