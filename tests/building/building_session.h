#pragma once
// A session for the building routines on the script host: the run state as start-up leaves it
// (initial values as setup writes them, American units, the ground tables, the key handlers of
// start-up), keys fed from a script, the screen read back by rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "building/basement.h"
#include "console/console.h"
#include "hosts/script/script_host.h"
#include "programs/wiring/wiring.h"
#include "shell/run_state.h"
#include "shell/session.h"
#include "shell/shell.h"
#include "tests/support/memory_file_system.h"

namespace hestiva::building::test {

// The title, the six load factors left at their defaults except the air changes (1), the fan
// (0, so no minutes question) and the volume (12000), and no basement.
constexpr std::string_view kPlainStart =
    "House{Enter}1{Enter}0{Enter}{Enter}{Enter}12000{Enter}n{Enter}n{Enter}";
// Wall 100 ft^2 of R 10, window 20 ft^2 of R 2, door 20 ft^2 of R 0, then the empty name.
constexpr std::string_view kThreeSurfaces =
    "Wall{Enter}100{Enter}10{Enter}Window{Enter}20{Enter}2{Enter}Door{Enter}20{Enter}0{Enter}"
    "{Enter}";

class BuildingSession : public ::testing::Test {
 protected:
  BuildingSession() {
    shell::initializeRunState(st);
    st.monochromeDisplay = 0;
    st.unitSystem = 1;
    st.cursorRow = 1;
    st.cursorColumn = 1;
    basementTables(st);
    shell::installKeyHandlers(s);
  }
  ~BuildingSession() override {
    for (const console::EventKey key : console::kAllEventKeys) {
      con.keyOff(key);
      con.setKeyHandler(key, nullptr);
    }
  }

  // Runs a routine on the keys given; false when it was still waiting for a key at their end.
  bool run(const std::function<void(shell::Session&)>& routine, std::string_view keys) {
    host.addKeys(keys);
    try {
      routine(s);
      return true;
    } catch (const hosts::ScriptEnded&) {
      return false;
    }
  }

  // Row r of the visible page, 80 characters.
  std::string row(int r) const { return hosts::rowText(con.screen(), r); }
  // A text padded with spaces to a whole row.
  static std::string padded(std::string text) {
    text.resize(80, ' ');
    return text;
  }
  std::size_t plainBeeps() const { return hosts::plainBeepCount(host.beeps()); }
  // The row whose text begins with the given text, 0 if none.
  int findRow(std::string_view start) const {
    for (int r = 1; r <= 25; ++r) {
      if (row(r).starts_with(start)) return r;
    }
    return 0;
  }

  hosts::ScriptHost host;
  console::Console con{host};
  shell::RunState st;
  hestiva::testing::MemoryFileSystem files;
  shell::Session s = wiring::makeSession(con, st, files);
};

}  // namespace hestiva::building::test
