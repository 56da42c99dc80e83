#pragma once
// The welcome screen: the program's name and version and, on a colour display, a wire-frame
// drawing of two boxes joined at their corners.
#include "shell/session.h"

namespace hestiva::charts {

// Shows the screen and waits for a key, which is thrown away. Returns on the 640-dot graphics
// screen (text mode on a monochrome display); the caller then switches to text page 0.
void showWelcome(shell::Session& s);

}  // namespace hestiva::charts
