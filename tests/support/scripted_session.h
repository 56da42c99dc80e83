#pragma once
// One session of the program on the recording script host, for tests that run a single routine
// on a run state they set up and look at afterwards: files in memory (INITVAL.DFV as setup
// writes it with every default), a console, a run state and a session over them. A whole
// program is run with runWholeProgram (tests/support/program.h).
//
//   ScriptedSession rig;                        // the session of the program's wiring
//   ScriptedSession rig(Routines::None);        // a bare session: the test supplies routines
//   rig.startUpState();                         // the state start-up leaves, key handlers set
//   rig.run(newRunDialogue, "House{Enter}...");  // false: it waited for a key after the last
//   EXPECT_EQ(trimmedRow(rig.screen(), 3), ...);
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "shell/run_state.h"
#include "shell/session.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/program.h"
#include "tests/support/recording_host.h"
#include "tests/support/single_printer.h"

namespace hestiva::testing {

class ScriptedSession {
 public:
  explicit ScriptedSession(Routines routines = Routines::Wired);
  ScriptedSession(const ScriptedSession&) = delete;
  ScriptedSession& operator=(const ScriptedSession&) = delete;
  ~ScriptedSession();

  // The run state as start-up leaves it before the main menu: every start-up value and the
  // initial values as setup writes them, a colour display, American units, the ground tables,
  // the cursor at row 1, column 1, and the function and cursor keys set up as start-up sets
  // them (shell::installKeyHandlers).
  void startUpState();

  // Adds keys to the script.
  void keys(std::string_view script) { host.addKeys(script); }
  // Runs a routine on the keys given (added to the script); false when it was still waiting for
  // a key at their end.
  bool run(const std::function<void(shell::Session&)>& routine, std::string_view script = "");

  // The last screen presented to the host (the one the program waited on).
  const console::Screen& lastPresented() const { return host.lastPresented(); }
  // The console's screen now, and its rows.
  const console::Screen& screen() const { return console.screen(); }
  std::string row(int r) const;         // the whole width
  std::string trimmedRow(int r) const;  // without the trailing blanks
  int findRow(std::string_view start) const;
  std::size_t plainBeeps() const { return host.plainBeeps(); }

  MemoryFileSystem files;
  RecordingHost host;
  console::Console console{host};
  shell::RunState state;
  shell::Session session;
};

// A test fixture over a session in the state start-up leaves (startUpState), with short names
// that leave the namespaces console and shell free inside the tests.
class SessionTest : public ::testing::Test {
 protected:
  SessionTest() { rig.startUpState(); }

  bool run(const std::function<void(shell::Session&)>& routine, std::string_view script) {
    return rig.run(routine, script);
  }
  std::string row(int r) const { return rig.row(r); }
  int findRow(std::string_view start) const { return rig.findRow(start); }
  std::size_t plainBeeps() const { return rig.plainBeeps(); }

  ScriptedSession rig;
  RecordingHost& host = rig.host;
  console::Console& con = rig.console;
  shell::RunState& st = rig.state;
  shell::Session& s = rig.session;
  MemoryFileSystem& files = rig.files;
};

}  // namespace hestiva::testing
