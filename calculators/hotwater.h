#pragma once
// Option 1: the household's weekly hot-water use, the yearly energy to heat it and its cost.
// Also the fuel question that the investment option shares.
#include "shell/session.h"

namespace hestiva::calculators {

// Option 1 of the main menu. Leaves the yearly energy (BTU) in hotWaterAnnualEnergy.
void hotWaterOption(shell::Session& s);

// Asks for a fuel until a valid reply comes; sets fuelType to 1..4 and leaves the one-letter
// reply in answer.
void askFuelType(shell::Session& s);

}  // namespace hestiva::calculators
