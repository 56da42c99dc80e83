#pragma once
// Option 5: the collector area and panel count for the hot-water energy or the heating load.
#include "console/single.h"
#include "shell/run_state.h"
#include "shell/session.h"

namespace hestiva::calculators {

// Option 5 of the main menu.
void collectorSizingOption(shell::Session& s);

// The option's arithmetic, in single precision and in the option's order of operations.
// An efficiency above 1 is a percentage: divided by 100 (exactly 1 stays 1).
console::Single percentageAsFraction(console::Single efficiency);
// The daily energy per square foot of the collector: the mean of the twelve months, summed from
// January, or (worst case) the poorest month.
console::Single fluxPerDay(const shell::Table<12>& dailyFlux, bool worstCase);
// The square feet that deliver the yearly energy needed (BTU); error 11 when the flux or the
// efficiency is 0.
console::Single collectorArea(console::Single energyNeeded, console::Single fluxPerDay,
                              console::Single efficiency);
// Whole panels of 30 square feet, the fraction cut off towards zero.
console::Single panelCount(console::Single collectorArea);

}  // namespace hestiva::calculators
