#pragma once
// Context help: the help page chosen by helpContext, drawn on text page 1 so that the screen on
// page 0 survives, and shown again unchanged when the help closes.
#include "shell/session.h"

namespace hestiva::help {

// Shows the page of helpContext (0 general, 1 blank, 2 hot water, 3 solar, 4 investment,
// 5 building load, 6 the R-value material picker, 7 collector sizing; anything else nothing),
// waits for a key (the pause sets pendingOption), then shows page 0 again with the cursor at
// (cursorRow, cursorColumn), rounded; a position outside the screen of that moment is error 5.
void showHelp(shell::Session& s);

}  // namespace hestiva::help
