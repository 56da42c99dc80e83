#pragma once
// A whole run of Hestiva on the script host for the calculator tests: INITVAL.DFV in files held
// in memory, the keys of a script (the first one closes the welcome screen), and the
// run state kept by the test so that results can be read after the keys run out.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/number_forms.h"
#include "hosts/script/script_host.h"
#include "programs/wiring/wiring.h"
#include "shell/run_state.h"
#include "shell/session.h"
#include "shell/shell.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/memory_file_system.h"

namespace hestiva::console {
// Failure messages show a number in its free form.
inline void PrintTo(Single v, std::ostream* out) {
  *out << freeForm(v);
}
}  // namespace hestiva::console

namespace hestiva::calculators::testing {

class CalculatorRun {
 public:
  // Runs the program until the keys run out: the last screen is the one it then waits on.
  explicit CalculatorRun(std::string_view keys, const std::string& initialValues =
                                                    hestiva::testing::defaultInitialValues())
      : host_(keys) {
    files_.put("INITVAL.DFV", initialValues);
    try {
      shell::runHestiva(session_);
    } catch (const hosts::ScriptEnded&) {
    }
  }

  const shell::RunState& state() const { return state_; }
  const console::Screen& screen() const { return host_.lastScreen(); }
  const hosts::ScriptHost& host() const { return host_; }
  // Row r of the screen the program waits on, trailing spaces removed.
  std::string row(int r) const {
    std::string text = hosts::rowText(screen(), r);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

 private:
  hestiva::testing::MemoryFileSystem files_;
  hosts::ScriptHost host_;
  console::Console console_{host_};
  shell::RunState state_;
  shell::Session session_{wiring::makeSession(console_, state_, files_)};
};

// A question written through promptTemplate with its value: the text in 34 columns, then the
// value in "######.##" between brackets.
inline std::string promptRow(std::string_view question, std::string_view value) {
  std::string text(question.substr(0, 34));
  text.resize(34, ' ');
  text += " [ ";
  text += std::string(9 - value.size(), ' ') + std::string(value);
  text += " ]";
  return text;
}

// text followed by spaces up to column `column` (so the next item starts there).
inline std::string upTo(std::string text, int column) {
  text.resize(static_cast<std::size_t>(column - 1), ' ');
  return text;
}

inline std::string freeFormOf(console::Single v) {
  return console::freeForm(v);
}

}  // namespace hestiva::calculators::testing
