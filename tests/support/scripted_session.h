#pragma once
// One session of the program on the recording script host, for tests that run a single routine
// or the program from start-up while keeping its run state to look at afterwards: files in
// memory (INITVAL.DFV as setup writes it with every default), a console, a run state and a
// session over them.
//
//   ScriptedSession rig;                        // the session of the program's wiring
//   ScriptedSession rig(Routines::None);        // a bare session: the test supplies routines
//   rig.startUpState();                         // the state start-up leaves, key handlers set
//   rig.run(newRunDialogue, "House{Enter}...");  // false: it waited for a key after the last
//   rig.runOption(1, "{Enter}{Enter}");         // start-up, welcome key, option 1, the keys
//   EXPECT_EQ(trimmedRow(rig.screen(), 3), ...);
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/number_forms.h"
#include "console/single.h"
#include "shell/run_state.h"
#include "shell/session.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/recording_host.h"

namespace hestiva::console {
// Failure messages show a number in its free form.
inline void PrintTo(Single v, std::ostream* out) {
  *out << freeForm(v);
}
}  // namespace hestiva::console

namespace hestiva::testing {

enum class Routines { Wired, None };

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
  // Runs the program from start-up on the keys; true if it ended by itself.
  bool runProgram(std::string_view script);
  // Start-up, a key for the welcome screen, the option's digit at the main menu, then the keys.
  bool runOption(int option, std::string_view script);

  // The last screen presented to the host (the one the program waited on).
  const console::Screen& lastFrame() const { return host.lastFrame(); }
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

// The program run from start-up on the keys (the first closes the welcome screen) in a wired
// session, with INITVAL.DFV as given, until the keys run out; the session is kept for the test
// to look at its screens and run state.
std::unique_ptr<ScriptedSession> programSession(std::string_view keys,
                                                const std::string& initialValues);
std::unique_ptr<ScriptedSession> programSession(std::string_view keys);
// The same, started at an option: a key for the welcome screen, the option's digit at the main
// menu, then the keys.
std::unique_ptr<ScriptedSession> optionSession(int option, std::string_view keys,
                                               const std::string& initialValues);
std::unique_ptr<ScriptedSession> optionSession(int option, std::string_view keys);

}  // namespace hestiva::testing
