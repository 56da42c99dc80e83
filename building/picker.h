#pragma once
// The R-value material picker: help page 6. It shows the 36 building materials in two columns,
// moves a highlight with the cursor keys and builds an R-value from the highlighted materials
// (+ adds, - subtracts, * multiplies and adds, ? adds a typed value); "=" hands the total back
// in entryValue as the new default of the question that opened it.
#include "shell/session.h"

namespace hestiva::building {

// Draws on the page the caller made active (showHelp uses page 1) and returns with the screen
// cleared, entryValue holding the total, and the four cursor keys switched off again. Entered
// through showHelp only, when helpContext is HelpPage::RValuePicker (6).
void pickRValue(shell::Session& s);

}  // namespace hestiva::building
