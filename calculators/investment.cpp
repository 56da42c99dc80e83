#include "calculators/investment.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "calculators/hotwater.h"
#include "shell/shell.h"

namespace hestiva::calculators {

namespace {

using console::Item;
using console::Single;
using shell::TRUE_FLAG;

// clang-format off
constexpr std::string_view kHeading1 = "          Present value of       Present value if       Net savings of";
constexpr std::string_view kHeading2 = "           energy savings.        capital were            energy";
constexpr std::string_view kHeading3 = "Year        (cumulative)            invested             investment";
constexpr std::string_view kPaidFor = "Energy investment payed for in ";
constexpr std::string_view kNotPaidFor = "Energy investment not payed for in first 10 years.";
// clang-format on

static_assert(kHeading1.size() == 70 && kHeading2.size() == 64 && kHeading3.size() == 67);

// What follows a question: the value to store, or the end of the questions.
enum class Reply { Stored, Skip };

// Asks one question of the dialogue; F3 ends the dialogue and leaves the field as it was.
Reply ask(shell::Session& s, Single& field, std::string_view question) {
  s.state.entryValue = field;
  shell::askValue(s, question);
  if (s.state.skipInputRequested == TRUE_FLAG) return Reply::Skip;
  field = s.state.entryValue;
  return Reply::Stored;
}

// The eight questions, with the fuel of the heating and of the cooling energy; the price of a
// million BTU of each fuel is worked out as soon as its fuel is known.
void askQuestions(shell::Session& s) {
  shell::RunState& st = s.state;
  // clang-format off
  if (ask(s, st.inflationRate,   "General inflation rate (percent)  ") == Reply::Skip) return;
  if (ask(s, st.investmentYield, "Investment yield rate (percent)   ") == Reply::Skip) return;
  if (ask(s, st.fuelEscalation,  "Fuel escalation rate (percent)    ") == Reply::Skip) return;
  if (ask(s, st.investmentCost,  "Energy-saving investment cost ($) ") == Reply::Skip) return;
  if (ask(s, st.heatingSavings,  "Heating load savings (million btus)") == Reply::Skip) return;
  if (ask(s, st.heatingCost,     "Cost of heating ($/unit)          ") == Reply::Skip) return;
  // clang-format on
  askFuelType(s);
  st.heatingPricePerMillionBtu =
      st.fuelPerMillionBtu[shell::tableIndex(st.fuelType, 4)] * st.entryValue;
  // clang-format off
  if (ask(s, st.coolingSavings,  "Cooling load savings (million btus)") == Reply::Skip) return;
  if (ask(s, st.coolingCost,     "Cost of cooling ($/unit)          ") == Reply::Skip) return;
  // clang-format on
  askFuelType(s);
  st.coolingPricePerMillionBtu =
      st.fuelPerMillionBtu[shell::tableIndex(st.fuelType, 4)] * st.entryValue;
}

}  // namespace

InvestmentYear investmentYear(int n, const InvestmentRates& rates, Single yearlySavings,
                              Single investmentCost) {
  const Single i = rates.inflationFraction;
  const Single y = rates.yieldFraction;
  const Single e = rates.escalationFraction;
  InvestmentYear year;
  // The savings grow with fuel prices and are discounted at the general inflation rate, summed
  // over the years 1 to n. With equal rates every year's ratio is 1 and the closed form's
  // denominator is 0: the sum is then n years of today's savings.
  if (i - e == 0) {
    year.savingsPresentValue = Single(n) * yearlySavings;
  } else {
    const Single r = (e + 1) / (i + 1);
    year.savingsPresentValue = (((e + 1) * (1 - console::pow(r, n))) / (i - e)) * yearlySavings;
  }
  // The capital grown at the yield instead, discounted the same way.
  year.capitalPresentValue = console::pow((y + 1) / (i + 1), n) * investmentCost;
  year.netSavings = year.savingsPresentValue - year.capitalPresentValue;
  return year;
}

std::size_t firstPositiveYear(const std::array<Single, 11>& netSavings) {
  for (std::size_t n = 1; n <= 10; ++n) {
    if (netSavings[n] > 0) return n;
  }
  return 0;
}

namespace {

void writeHeadings(shell::Session& s) {
  console::Console& c = s.console;
  c.clearScreen();
  shell::showStatusLine(s);
  c.newLine();
  c.newLine();
  c.writeText(kHeading1);
  c.newLine();
  c.writeText(kHeading2);
  c.newLine();
  c.writeText(kHeading3);
  c.newLine();
  c.newLine();
}

// Only when the first year is a loss: the payback year, named by the ordinal of the year before
// the first positive one, or that there is none within ten years.
void writePayback(shell::Session& s, const std::array<Single, 11>& netSavings) {
  console::Console& c = s.console;
  if (!(netSavings[1] < 0)) return;
  const std::size_t firstPositive = firstPositiveYear(netSavings);
  c.setCursor(22, 15);
  if (firstPositive != 0) {
    c.writeText(kPaidFor);
    c.writeText(s.state.ordinalWord[firstPositive - 1]);
    c.writeText(" year.");
    c.newLine();
  } else {
    c.writeText(kNotPaidFor);
  }
}

}  // namespace

void investmentOption(shell::Session& s) {
  shell::RunState& st = s.state;
  console::Console& c = s.console;

  st.helpContext = shell::HelpPage::Investment;
  st.modeTitle = "INVESTMENT RETURN.";
  shell::showStatusLine(s);

  askQuestions(s);

  const InvestmentRates rates{st.inflationRate / 100, st.investmentYield / 100,
                              st.fuelEscalation / 100};
  writeHeadings(s);

  const Single yearlySavings = (st.heatingSavings * st.heatingPricePerMillionBtu) +
                               (st.coolingSavings * st.coolingPricePerMillionBtu);

  // Each year's line is written as soon as it is worked out, so a failing year leaves the lines
  // before it on the screen.
  std::array<Single, 11> netSavings{};
  for (int n = 1; n <= 10; ++n) {
    const InvestmentYear year = investmentYear(n, rates, yearlySavings, st.investmentCost);
    netSavings[static_cast<std::size_t>(n)] = year.netSavings;
    const std::array<Item, 4> row{Single(n), year.savingsPresentValue, year.capitalPresentValue,
                                  year.netSavings};
    c.writeTemplate(st.investmentRowTemplate, row, true);
  }

  writePayback(s, netSavings);

  c.setCursor(25, 1);
  shell::waitForKey(s);
}

}  // namespace hestiva::calculators
