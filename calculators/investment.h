#pragma once
// Option 4: the present value of an energy-saving investment over ten years and its payback.
#include <array>
#include <cstddef>

#include "console/single.h"
#include "shell/session.h"

namespace hestiva::calculators {

// Option 4 of the main menu.
void investmentOption(shell::Session& s);

// The option's arithmetic, in single precision and in the option's order of operations.
// The three rates as fractions (the percentages divided by 100).
struct InvestmentRates {
  console::Single inflationFraction;
  console::Single yieldFraction;
  console::Single escalationFraction;
};
// One line of the table, for year n (1..10).
struct InvestmentYear {
  console::Single savingsPresentValue;  // the savings of years 1..n at today's value
  console::Single capitalPresentValue;  // the cost grown at the yield for n years, discounted
  console::Single netSavings;           // the first less the second
};
InvestmentYear investmentYear(int n, const InvestmentRates& rates, console::Single yearlySavings,
                              console::Single investmentCost);
// The first year (1..10) whose net saving is positive, 0 when none is. The payback message names
// the year before it.
std::size_t firstPositiveYear(const std::array<console::Single, 11>& netSavings);

}  // namespace hestiva::calculators
