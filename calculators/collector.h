#pragma once
// Option 5: the collector area and panel count for the hot-water energy or the heating load.
#include "shell/session.h"

namespace hestiva::calculators {

// Option 5 of the main menu.
void collectorSizingOption(shell::Session& s);

}  // namespace hestiva::calculators
