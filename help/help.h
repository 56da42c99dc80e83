#pragma once
// Context help: the help page chosen by helpContext, drawn on text page 1 so that the screen on
// page 0 survives, and shown again unchanged when the help closes.
#include "shell/session.h"

namespace hestiva::help {

// Shows the page that helpContext names (HelpPage: general, blank, hot water, solar flux,
// investment, building load, the R-value material picker, collector sizing; for a number between
// or beyond them, the page HelpContext::page() chooses, or nothing),
// waits for a key (the pause sets pendingOption), then shows page 0 again with the cursor at
// (cursorRow, cursorColumn), rounded; a position outside the screen of that moment is error 5.
void showHelp(shell::Session& s);

}  // namespace hestiva::help
