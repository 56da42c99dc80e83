/*
 * Checks the investment-return option in two ways: by playing typed replies through the complete
 * program, and by calling its arithmetic functions directly. The whole-program tests feed a key
 * script, let it run out, then compare the rows of the final screen and the values left in the run
 * state. The path under test runs from the rates, costs and fuel replies to a price per million
 * BTU, then to yearly savings, a ten-row table and a payback message. The arithmetic tests repeat
 * the same example without a screen, so a mismatch can be placed in the calculation or in the
 * dialogue around it.
 */
#include "calculators/investment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "console/number_forms.h"
#include "shell/run_state.h"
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
constexpr int kOption = 4;
// Inflation 6, yield 9, escalation 12, cost 450, heating 8 million BTU of oil at 1.20 a gallon,
// cooling 4 million BTU of electricity at 0.07 a kilowatt-hour.
constexpr const char* kExample =
    "6{Enter}9{Enter}12{Enter}450{Enter}8{Enter}1.2{Enter}o{Enter}4{Enter}.07{Enter}e{Enter}";

// A table line through investmentRowTemplate: the year in 2 columns, then three 11-column fields
// ending in columns 24, 44 and 68.
std::string tableRow(const char* year, const char* savings, const char* capital, const char* net) {
  // Pads on the left to 11 columns: "-303.57" gets four spaces. The text must not exceed 11
  // characters, because the unsigned subtraction would wrap to a huge count and the string
  // constructor would throw.
  auto field = [](const char* text) {
    return std::string(11 - std::string(text).size(), ' ') + text;
  };
  return std::string(2 - std::string(year).size(), ' ') + year + std::string(11, ' ') +
         field(savings) + std::string(9, ' ') + field(capital) + std::string(13, ' ') + field(net);
}

// Exactly 34 columns including the spaces at both ends, to match the substr(0, 34) taken from row
// 25.
const std::string kPause = "     When ready, hit any key.     ";

// The message names the year before the first positive net figure: year 3 is the first above zero
// (15.72), so the text says "second". Each column is rounded from the unrounded value, so the
// printed net can differ by a cent from the printed columns: 159.16 - 462.74 would be -303.58, but
// the row shows -303.57.
TEST(InvestmentOption, TheExampleInvestmentPaysForItselfInTheSecondYear) {
  const auto run = runWholeProgram({.option = kOption, .keys = kExample});
  EXPECT_EQ(run.finalRow(1), "");
  EXPECT_EQ(run.finalRow(3),
            "          Present value of       Present value if       Net savings of");
  EXPECT_EQ(run.finalRow(4), "           energy savings.        capital were            energy");
  EXPECT_EQ(run.finalRow(5), "Year        (cumulative)            invested             investment");
  EXPECT_EQ(run.finalRow(6), "");
  EXPECT_EQ(run.finalRow(7), tableRow("1", "159.16", "462.74", "-303.57"));
  EXPECT_EQ(run.finalRow(8), tableRow("2", "327.33", "475.83", "-148.50"));
  EXPECT_EQ(run.finalRow(9), tableRow("3", "505.02", "489.30", "15.72"));
  // Year n stands on row n + 6, so year 10 fills its two-column field on row 16.
  EXPECT_EQ(run.finalRow(16).substr(0, 2), "10");
  EXPECT_EQ(run.finalRow(22), upTo("", 15) + "Energy investment payed for in second year.");
  EXPECT_EQ(testing::row(run.lastScreen(), 25).substr(0, 34), kPause);
  EXPECT_EQ(run.finalRow(25).substr(34), "               Mode is INVESTMENT RETURN.");

  const shell::RunState& st = run.state;
  // Oil: 7.142857 * 1.2 = 8.571429. Electricity on the next line: 293.08322 * 0.07 = 20.515825.
  EXPECT_EQ(st.heatingPricePerMillionBtu, Single(8.571429f));
  EXPECT_EQ(st.coolingPricePerMillionBtu, Single(20.515825f));
  // Both fuel questions write this one field, so the cooling reply (electricity, 1) has replaced
  // the heating reply (oil, 2).
  EXPECT_EQ(st.fuelType, Single(1));
  EXPECT_EQ(st.fuelEscalation, Single(12));
}

TEST(InvestmentOption, TheQuestionsAndTheirFuelQuestions) {
  const auto run = runWholeProgram({.option = kOption, .keys = kExample});
  // The dialogue screen as it waited for the last fuel reply.
  const console::Screen* dialogue = nullptr;
  // The table has replaced the dialogue on the final screen, so the questions are looked up among
  // the screens presented earlier. There is no break: the last match wins, which is the one where
  // the final reply is already typed. The pointer refers into run.presented and stays valid as
  // long as run does.
  for (const testing::PresentedScreen& presented : run.presented) {
    if (testing::row(presented.screen, 10).starts_with("Enter fuel type"))
      dialogue = &presented.screen;
  }
  // ASSERT rather than EXPECT, since the row lambda dereferences the pointer.
  ASSERT_NE(dialogue, nullptr);
  auto row = [&](int r) { return testing::trimmedRow(*dialogue, r); };
  EXPECT_EQ(row(1), promptRow("General inflation rate (percent)", "6.00") + " 6");
  EXPECT_EQ(row(2), promptRow("Investment yield rate (percent)", "9.00") + " 9");
  // The brackets keep the offered default, 11, while the typed 12 follows them.
  EXPECT_EQ(row(3), promptRow("Fuel escalation rate (percent)", "11.00") + " 12");
  EXPECT_EQ(row(4), promptRow("Energy-saving investment cost ($)", "450.00") + " 450");
  // The savings questions are 35 characters; the field shows 34 of them.
  EXPECT_EQ(row(5), promptRow("Heating load savings (million btus", "8.00") + " 8");
  EXPECT_EQ(row(6), promptRow("Cost of heating ($/unit)", "7.50") + " 1.2");
  EXPECT_EQ(row(7), "Enter fuel type : (E)lec,(O)il,(G)as,(P)ropane [G]? o");
  EXPECT_EQ(row(8), promptRow("Cooling load savings (million btus", "4.00") + " 4");
  EXPECT_EQ(row(9), promptRow("Cost of cooling ($/unit)", "6.00") + " .07");
  EXPECT_EQ(row(10), "Enter fuel type : (E)lec,(O)il,(G)as,(P)ropane [G]? e");
}

TEST(InvestmentOption, AFuelReplyThatIsNoFuelIsAskedAgain) {
  // Six Enters accept the numeric defaults up to the heating cost; "water" is refused, and the
  // last Enter is the empty reply.
  const auto run = runWholeProgram({.option = kOption, .keys = "{Enter*6}water{Enter}{Enter}"});
  // An empty reply means gas: 7.5 dollars per 100 cubic feet is 7500 dollars per million BTU.
  EXPECT_EQ(run.state.fuelType, Single(3));
  EXPECT_EQ(run.state.heatingPricePerMillionBtu, Single(7500));
  EXPECT_EQ(run.finalRow(7), "Enter fuel type : (E)lec,(O)il,(G)as,(P)ropane [G]? water");
  EXPECT_EQ(run.finalRow(8), "Enter fuel type : (E)lec,(O)il,(G)as,(P)ropane [G]?");
}

TEST(InvestmentOption, GasIsPricedPerThousandCubicFeet) {
  // F3 comes at the cooling load question, after the heating price has been worked out, so that
  // price must survive the early exit.
  const auto run = runWholeProgram({.option = kOption, .keys = "{Enter*5}0.59{Enter}g{Enter}{F3}"});
  EXPECT_EQ(run.state.heatingPricePerMillionBtu, Single(590));
  EXPECT_EQ(run.state.heatingCost, Single(0.59f));
}

TEST(InvestmentOption, AFirstYearAlreadyPositiveWritesNoMessage) {
  // A cheap improvement: 50 dollars.
  const auto run = runWholeProgram(
      {.option = kOption,
       .keys =
           "6{Enter}9{Enter}12{Enter}50{Enter}8{Enter}1.2{Enter}o{Enter}4{Enter}.07{Enter}e{Enter}"});
  EXPECT_EQ(run.finalRow(7), tableRow("1", "159.16", "51.42", "107.75"));
  EXPECT_EQ(run.finalRow(22), "");
}

// F3 skips the fuel questions where prices are computed, so savings stay 0 and net is minus the
// capital. The capital still grows from the stored cost: 450 * 1.09 / 1.06 = 462.74 in year 1.
TEST(InvestmentOption, F3AtTheFirstQuestionUsesStoredValuesAndPricesOfZero) {
  const auto run = runWholeProgram({.option = kOption, .keys = "{F3}"});
  EXPECT_EQ(run.finalRow(7), tableRow("1", "0.00", "462.74", "-462.74"));
  EXPECT_EQ(run.finalRow(16), tableRow("10", "0.00", "594.87", "-594.87"));
  EXPECT_EQ(run.finalRow(22), upTo("", 15) + "Energy investment not payed for in first 10 years.");
  EXPECT_EQ(testing::row(run.lastScreen(), 25).substr(0, 34), kPause);
}

// The 4 is the sole key between the results and F3, so it both leaves the pause and starts the
// option again. The typed escalation must be kept too: the default 11 would give 157.74 in year 1
// instead of 159.16.
TEST(InvestmentOption, F3LaterKeepsThePricesOfTheLastRunThatReachedThem) {
  // The example once, then again with F3 at the first question.
  const auto run = runWholeProgram({.option = kOption, .keys = std::string(kExample) + "4{F3}"});
  EXPECT_EQ(run.finalRow(7), tableRow("1", "159.16", "462.74", "-303.57"));
  EXPECT_EQ(run.finalRow(22), upTo("", 15) + "Energy investment payed for in second year.");
}

// By year 10 the savings reach about 2,065 against about 6,610 for the capital.
TEST(InvestmentOption, NeverPaidForWithinTenYears) {
  // An improvement of 5000 dollars.
  const auto run = runWholeProgram(
      {.option = kOption,
       .keys =
           "6{Enter}9{Enter}12{Enter}5000{Enter}8{Enter}1.2{Enter}o{Enter}4{Enter}.07{Enter}e{Enter}"});
  EXPECT_EQ(run.finalRow(22), upTo("", 15) + "Energy investment not payed for in first 10 years.");
}

// The yearly growth ratio is 1.06 / 1.06 = 1, a value at which the closed formula for a geometric
// sum would divide by zero.
TEST(InvestmentOption, EqualInflationAndEscalationRatesSumTheSavingsYearByYear) {
  // With equal rates every year's discounted saving is today's saving: year n holds n of them.
  const auto run = runWholeProgram(
      {.option = kOption,
       .keys =
           "6{Enter}9{Enter}6{Enter}450{Enter}8{Enter}1.2{Enter}o{Enter}4{Enter}.07{Enter}e{Enter}"});
  EXPECT_EQ(run.finalRow(7), tableRow("1", "150.63", "462.74", "-312.10"));
  EXPECT_EQ(run.finalRow(8), tableRow("2", "301.27", "475.83", "-174.56"));
  EXPECT_EQ(run.finalRow(9), tableRow("3", "451.90", "489.30", "-37.39"));
  EXPECT_EQ(run.finalRow(10), tableRow("4", "602.54", "503.15", "99.39"));
  EXPECT_EQ(run.finalRow(22), upTo("", 15) + "Energy investment payed for in third year.");
  EXPECT_EQ(testing::row(run.lastScreen(), 25).substr(0, 34), kPause);
}

// The z counts must match the numeric questions left: five before the heating fuel, two before the
// cooling fuel. A surplus z would become part of the fuel reply.
TEST(InvestmentOption, F2TakesTheDefaultsButStillAsksBothFuels) {
  // Each later numeric question returns at once and drops one key typed ahead of it ("z").
  const auto run = runWholeProgram({.option = kOption, .keys = "{F2}zzzzzo{Enter}zze{Enter}"});
  // Escalation 11 from the initial values, heating oil at 7.50, cooling electricity at 6.
  EXPECT_EQ(console::freeForm(run.state.heatingPricePerMillionBtu), " 53.57143");
  EXPECT_EQ(console::freeForm(run.state.coolingPricePerMillionBtu), " 1758.499");
  EXPECT_EQ(testing::row(run.lastScreen(), 25).substr(0, 34), kPause);
}

// The arithmetic of the option on its own: the design's example, year by year.
TEST(InvestmentArithmetic, TheExampleYearByYear) {
  // Fractions, not percentages, in the order inflation, yield, escalation; all three have one
  // type, so a swap would still compile.
  const InvestmentRates rates{Single(6) / 100, Single(9) / 100, Single(12) / 100};
  // Oil at 1.20 a gallon and electricity at 0.07 a kilowatt-hour, per million BTU.
  const Single heatingPrice = Single(7.142857f) * Single(1.2f);
  const Single coolingPrice = Single(293.08322f) * Single(0.07f);
  EXPECT_EQ(console::freeForm(heatingPrice), " 8.571429");
  EXPECT_EQ(console::freeForm(coolingPrice), " 20.51583");
  // 8 * 8.571429 + 4 * 20.515825 = 150.6347 dollars a year at today's prices.
  const Single yearlySavings = (Single(8) * heatingPrice) + (Single(4) * coolingPrice);
  EXPECT_EQ(console::freeForm(yearlySavings), " 150.6347");
  struct Case {
    int year;
    const char* savings;
    const char* capital;
    const char* net;
  };
  const Case cases[] = {
      {1, "159.16", "462.74", "-303.57"},
      {2, "327.33", "475.83", "-148.50"},
      {3, "505.02", "489.30", "15.72"},
  };
  // Rounds to cents through the template and drops the left padding, so the expected texts can
  // match those of the screen test.
  const auto money = [](Single v) {
    const std::array<console::Item, 1> item{v};
    std::string text = console::formatTemplate("########.##", item);
    return text.substr(text.find_first_not_of(' '));
  };
  forEachCase(cases, &Case::year, [&](const Case& c) {
    const InvestmentYear year = investmentYear(c.year, rates, yearlySavings, 450);
    EXPECT_EQ(money(year.savingsPresentValue), c.savings);
    EXPECT_EQ(money(year.capitalPresentValue), c.capital);
    EXPECT_EQ(money(year.netSavings), c.net);
  });
}

TEST(InvestmentArithmetic, EqualRatesAndThePaybackYear) {
  const InvestmentRates equal{Single(6) / 100, Single(9) / 100, Single(6) / 100};
  EXPECT_EQ(investmentYear(4, equal, 100, 0).savingsPresentValue, Single(400))
      << "n years of today's savings";

  struct Case {
    // Net savings of years 1 to 10, stored from index 0.
    std::array<float, 10> net;
    std::size_t firstPositive;
  };
  const Case cases[] = {
      {{-3, -1, 2, 5, 6, 7, 8, 9, 10, 11}, 3},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
      {{-1, 0, -1, -1, -1, -1, -1, -1, -1, 5}, 10},
      {{-1, 0, -1, -1, -1, -1, -1, -1, -1, 0}, 0},  // 0 is not positive
  };
  forEachCase(cases, &Case::net, [&](const Case& c) {
    // The function takes the year as index, so element 0 is a filler and a result of 0 can mean
    // that no year is positive.
    std::array<Single, 11> net{};
    for (std::size_t n = 1; n <= 10; ++n) net[n] = c.net[n - 1];
    EXPECT_EQ(firstPositiveYear(net), c.firstPositive);
  });
}

}  // namespace
}  // namespace hestiva::calculators
