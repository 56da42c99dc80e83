#pragma once
// A session of the shell alone on the script host, with files in memory holding the default
// INITVAL.DFV: start-up, the main menu and whatever option routines a test puts in the
// dispatch table. The welcome screen, the element file and the ground tables are left out
// unless a test sets them, so the keys of a script are the menu's and the option's only.
#include <string>

#include "console/console.h"
#include "hosts/script/script_host.h"
#include "shell/run_state.h"
#include "shell/session.h"
#include "shell/shell.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/program.h"

namespace hestiva::testing {

struct ShellRig {
  ShellRig() { files.put("INITVAL.DFV", defaultInitialValues()); }

  // Runs start-up and the menu with these keys; true if the program ended by itself, false when
  // it waited for a key after the last one.
  bool run(const std::string& keys) {
    host.addKeys(keys);
    try {
      shell::runHestiva(session);
      return true;
    } catch (const hosts::ScriptEnded&) {
      return false;
    }
  }

  const console::Screen& lastFrame() const { return host.frames.back().screen; }
  static std::string row(const console::Screen& screen, int r) { return hosts::rowText(screen, r); }
  std::size_t plainBeeps() const { return hosts::plainBeepCount(host.beeps()); }

  MemoryFileSystem files;
  detail::FrameHost host{std::vector<console::KeyPress>{}, kTestClock};
  console::Console console{host};
  shell::RunState state;
  shell::Session session{console, state, files};
};

}  // namespace hestiva::testing
