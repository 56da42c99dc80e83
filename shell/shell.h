#pragma once
// The program shell's routines: start-up, the main menu, prompted entry, the status line, the
// pause and the error recovery.
#include <string>
#include <string_view>

#include "console/basic_error.h"
#include "shell/session.h"

namespace hestiva::shell {

// Start-up (the run state, INITVAL.DFV, the event keys, the welcome screen, the default element
// file, the basement tables), then the main menu; returns when the user ends the program there.
// Before the general error trap is installed, a BasicError propagates to the caller (main),
// which writes a line end, errorText(number) and a line end, and exits with status 1.
void runHestiva(Session& s);

// The start-up assignment of the event keys: no key labels and empty key texts; F1 the help, F2
// and F3 the main-menu and skip-input flags (F3 left off until the main menu switches it on), F5
// and F6 the unit systems, the four cursor keys the picker's moves (off until the picker runs).
void installKeyHandlers(Session& s);

// Reads INITVAL.DFV into the run state (29 records).
void readInitialValues(console::FileSystem& files, RunState& s);

// The main menu loop; returns only when the program ends (F10 and "y").
void mainMenu(Session& s);
// Options 6 and 7.
void reservedOption(Session& s);

// Prompted entry: entryValue in and out; the cursor is at the reply field.
void promptValue(Session& s);
void editLine(Session& s);
// The caller pattern in one call: writes question and entryValue through promptTemplate (no
// line end), then promptValue. The caller sets entryValue before and reads it after.
void askValue(Session& s, std::string_view question);
// askValue with a field of the run state as the default, the answer stored back in it.
void askValue(Session& s, std::string_view question, Single& field);
// Writes the prompt and "? ", reads one reply line and returns it as one text value.
std::string readTextReply(console::Console& console, std::string_view prompt);
// Writes the prompt and "? ", reads one reply line and returns it as one number ("?Redo from
// start" until the reply is one).
Single readNumberReply(console::Console& console, std::string_view prompt);
// The chart question on row 25, column 1: the question and "? ", the reply left in answer (an
// empty one as "N"); a number the reply begins with is carried to the main menu in
// pendingOption. True when the reply begins with y or Y.
bool askForChart(Session& s, std::string_view question);

void showStatusLine(Session& s);
void waitForKey(Session& s);
// The main-menu option that a key pressed at a pause carries into pendingOption: a digit key its
// value; every other key, an extended key included, 0, which starts nothing.
Single optionOfPauseKey(const std::string& key);
// The general trap: the error line on row 25, a key; the caller then starts a new menu pass.
void recoverFromError(Session& s, const console::BasicError& error);

}  // namespace hestiva::shell
