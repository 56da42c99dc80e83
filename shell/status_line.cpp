// The status line on row 25, the pause and the general error recovery.
#include <string>

#include "console/console.h"
#include "console/number_forms.h"
#include "shell/run_state.h"
#include "shell/shell.h"

namespace hestiva::shell {

void showStatusLine(Session& s) {
  console::Console& c = s.console;
  RunState& st = s.state;
  // A handler may draw the line in the middle of other output: put the cursor back after it.
  const int savedColumn = c.currentColumn();
  const int savedRow = c.currentRow();
  c.setCursor(25, 2);
  c.writeText(" -1 = help.   Units = ");
  c.writeText(st.unitSystemName[tableIndex(st.unitSystem, 2)]);
  c.tabTo(50);
  c.writeText("Mode is ");
  c.writeText(st.modeTitle);
  c.setCursor(savedRow, savedColumn);
}

void waitForKey(Session& s) {
  console::Console& c = s.console;
  c.setColor(23, 0);
  c.setCursor(25, 1);
  c.writeText("     When ready, hit any key.     ");
  const std::string pauseKey = c.waitKey();
  c.setColor(7, 0);
  s.state.pendingOption = optionOfPauseKey(pauseKey);
}

Single optionOfPauseKey(const std::string& key) {
  const bool extended = !key.empty() && key[0] == '\0';
  return extended ? Single(0) : console::parseNumber(key);
}

void recoverFromError(Session& s, const console::BasicError& error) {
  console::Console& c = s.console;
  // No key handler runs until the program has resumed; presses are kept for later.
  c.suspendEvents(true);
  const console::Screen& screen = c.screen();
  if (screen.mode != console::ScreenMode::Text || screen.activePage != 0 ||
      screen.visiblePage != 0 || screen.width != 80) {
    // The line is written on the 80-column text screen, page 0: not on a chart, and not on the
    // help page (an error inside the R-value picker), which would otherwise stay the page the
    // menu is drawn on while page 0 keeps the old screen for the next help page to uncover.
    c.setScreenMode(0, 0, 0, 0);
    if (c.screen().width != 80) c.setWidth(80);
  }
  c.setCursor(25, 1);
  c.writeText(s.state.blankLine);
  c.setCursor(25, 1);
  c.writeText(" ***** Error number ");
  c.writeNumber(Single(error.number));
  c.writeText(" detected. Press any key");
  c.writeText(" for Main Menu.");
  c.newLine();
  c.waitKey();
  c.suspendEvents(false);
}

}  // namespace hestiva::shell
