#pragma once
// Option 4: the present value of an energy-saving investment over ten years and its payback.
#include "shell/session.h"

namespace hestiva::calculators {

// Option 4 of the main menu.
void investmentOption(shell::Session& s);

}  // namespace hestiva::calculators
