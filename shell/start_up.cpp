// Start-up of Hestiva, from the empty run state to the first main-menu pass.
#include <string>
#include <utility>

#include "console/console.h"
#include "shell/run_state.h"
#include "shell/shell.h"

namespace hestiva::shell {

void installKeyHandlers(Session& s) {
  using console::EventKey;
  console::Console& c = s.console;
  // Row 25 is the status line: no key labels there, and no key types a text of its own, so every
  // untrapped function key arrives as an extended key (F10 as code 0, code 68).
  c.showKeyLabels(false);
  for (int n = 1; n <= 10; ++n) c.setKeyText(console::functionKey(n), std::string());

  c.setKeyHandler(EventKey::F1, [&s] {
    if (s.showHelp) s.showHelp(s);
  });
  c.keyOn(EventKey::F1);
  c.setKeyHandler(EventKey::F2, [&s] { s.state.mainMenuRequested = TRUE_FLAG; });
  c.keyOn(EventKey::F2);
  // F3 stays off until the first main-menu pass switches it on.
  c.setKeyHandler(EventKey::F3, [&s] { s.state.skipInputRequested = TRUE_FLAG; });
  c.keyOff(EventKey::F3);
  c.setKeyHandler(EventKey::F5, [&s] {
    s.state.unitSystem = 1;
    showStatusLine(s);
  });
  c.keyOn(EventKey::F5);
  c.setKeyHandler(EventKey::F6, [&s] {
    s.state.unitSystem = 2;
    showStatusLine(s);
  });
  c.keyOn(EventKey::F6);

  // The cursor keys belong to the R-value picker, which switches them on while it runs.
  const std::pair<EventKey, Routine*> cursorKeys[] = {{EventKey::CursorUp, &s.cursorUp},
                                                      {EventKey::CursorLeft, &s.cursorLeft},
                                                      {EventKey::CursorRight, &s.cursorRight},
                                                      {EventKey::CursorDown, &s.cursorDown}};
  for (const auto& entry : cursorKeys) {
    Routine* routine = entry.second;
    c.setKeyHandler(entry.first, [&s, routine] {
      if (*routine) (*routine)(s);
    });
    c.keyOff(entry.first);
  }
}

void runHestiva(Session& s) {
  RunState& st = s.state;
  console::Console& c = s.console;

  // Up to the welcome screen and the switch back to the text screen no error trap is in force: a
  // failure here stops the program (main writes the error text).
  initializeRunState(st);
  readInitialValues(s.files, st);
  installKeyHandlers(s);
  if (s.showWelcome) s.showWelcome(s);
  c.setScreenMode(0, 0, 0, 0);  // text mode, page 0 written and shown

  // The default element file, read under the load routine's own trap; the general trap is in
  // force from its end on.
  st.dataFileName = "HOUSE.DAT";
  if (s.loadElementFile) s.loadElementFile(s);

  try {
    st.unitSystem = 1;  // American units, whatever F5 or F6 did during the welcome screen
    if (s.basementTables) s.basementTables(s);
    st.pendingOption = -1;
  } catch (const console::BasicError& error) {
    recoverFromError(s, error);
  }
  mainMenu(s);
}

}  // namespace hestiva::shell
