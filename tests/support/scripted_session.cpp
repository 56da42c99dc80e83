/*
 * Drives one program session from scripted keys, entirely in memory. The constructor builds the
 * session over the object's own console, run state and files; startUpState then fills that state
 * from the stored INITVAL.DFV, and run feeds keys to a routine. The row helpers read the console's
 * current screen.
 */
#include "tests/support/scripted_session.h"

#include "building/basement.h"
#include "console/event_keys.h"
#include "hosts/script/script_host.h"
#include "programs/wiring/wiring.h"
#include "shell/shell.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/screen_text.h"

namespace hestiva::testing {

// The session is the last member declared, so the console, state and files it is given already
// exist.
ScriptedSession::ScriptedSession(Routines routines)
    : session(routines == Routines::Wired ? wiring::makeSession(console, state, files)
                                          : shell::Session{console, state, files}) {
  files.put("INITVAL.DFV", defaultInitialValues());
}

ScriptedSession::~ScriptedSession() {
  // The handlers refer to the session: take them off before it goes.
  console.suspendEvents(true);
  for (const console::EventKey key : console::kAllEventKeys) {
    console.keyOff(key);
    console.setKeyHandler(key, nullptr);
  }
}

void ScriptedSession::startUpState() {
  shell::initializeRunState(state);
  shell::readInitialValues(files, state);
  // Set after the file is read, so these values hold whatever it contained.
  state.monochromeDisplay = 0;
  state.unitSystem = 1;
  state.cursorRow = 1;
  state.cursorColumn = 1;
  building::basementTables(state);
  shell::installKeyHandlers(session);
}

bool ScriptedSession::run(const std::function<void(shell::Session&)>& routine,
                          std::string_view script) {
  host.addKeys(script);
  try {
    routine(session);
    return true;
  } catch (const hosts::ScriptEnded&) {
    // The exception has unwound the routine part-way; its changes to the state stay for the test
    // to inspect. Other exceptions pass through to the caller.
    return false;
  }
}

std::string ScriptedSession::row(int r) const {
  // Qualified because the member of the same name hides the free function.
  return testing::row(screen(), r);
}

std::string ScriptedSession::trimmedRow(int r) const {
  return testing::trimmedRow(screen(), r);
}

int ScriptedSession::findRow(std::string_view start) const {
  return testing::findRow(screen(), start);
}

}  // namespace hestiva::testing
