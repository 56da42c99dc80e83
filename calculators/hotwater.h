#pragma once
// Option 1: the household's weekly hot-water use, the yearly energy to heat it and its cost.
// Also the fuel question that the investment option shares.
#include "console/single.h"
#include "shell/run_state.h"
#include "shell/session.h"

namespace hestiva::calculators {

// Option 1 of the main menu. Leaves the yearly energy (BTU) in hotWaterAnnualEnergy.
void hotWaterOption(shell::Session& s);

// Asks for a fuel until a valid reply comes; sets fuelType to 1..4 and leaves the one-letter
// reply in answer.
void askFuelType(shell::Session& s);

// The option's arithmetic, in single precision and in the option's order of operations.
// Gallons a week: each of the seven counted uses times its gallons per use, summed from the first,
// then the other use (weeklyUses[8], already in gallons).
console::Single weeklyHotWaterGallons(const shell::Table<8>& weeklyUses,
                                      const shell::Table<7>& gallonsPerUse);
// Thousands of BTU a year to heat the week's water from the inlet to the outlet temperature
// (degrees Fahrenheit); a negative rise is used as it is.
console::Single yearlyWaterEnergy(console::Single weeklyGallons, console::Single inletTemperature,
                                  console::Single outletTemperature);
// The yearly energy with the heater's standby allowance, in thousands of BTU.
console::Single withStandbyEnergy(console::Single yearlyEnergy, bool electricity);
// Dollars a year: the fuel units at their price, and 20 dollars.
console::Single yearlyWaterCost(console::Single yearlyFuelUnits, console::Single fuelCost);

}  // namespace hestiva::calculators
