#include "programs/wiring/wiring.h"

#include "building/basement.h"
#include "building/load.h"
#include "calculators/collector.h"
#include "calculators/hotwater.h"
#include "calculators/investment.h"
#include "calculators/solarflux.h"
#include "charts/welcome.h"
#include "console/basic_error.h"
#include "elementfiles/element_files.h"
#include "help/help.h"
#include "shell/shell.h"

namespace hestiva::wiring {

shell::Session makeSession(console::Console& console, shell::RunState& state,
                           console::FileSystem& files) {
  shell::Session s{console, state, files};

  // Options of the main menu (element 0 unused); an empty entry runs the reserved option
  // ("OPTION NOT IMPLEMENTED..(YET)!").
  s.options[1] = calculators::hotWaterOption;
  s.options[2] = calculators::solarFluxOption;
  s.options[3] = building::buildingLoadOption;  // heat loss from a building
  s.options[4] = calculators::investmentOption;
  s.options[5] = calculators::collectorSizingOption;
  s.options[6] = shell::reservedOption;
  s.options[7] = shell::reservedOption;
  s.options[8] = elementfiles::saveElementFile;
  s.options[9] = elementfiles::loadElementData;

  // Routines that start-up and the function keys call.
  s.showHelp = help::showHelp;  // F1 and every negative reply
  s.showWelcome = charts::showWelcome;
  s.loadElementFile = elementfiles::loadElementFile;
  s.basementTables = [](shell::Session& session) { building::basementTables(session.state); };

  // The cursor keys are installed with trapping off and no routine: the R-value picker puts its
  // own moves on them while it runs (s.cursorUp, s.cursorLeft, s.cursorRight, s.cursorDown).
  return s;
}

namespace {

// The key handlers refer to the session; once the program has ended they are taken off the
// console, so that nothing reaches a session that is gone and no handler runs during a stop.
class HandlerGuard {
 public:
  explicit HandlerGuard(console::Console& console) : console_(console) {}
  HandlerGuard(const HandlerGuard&) = delete;
  HandlerGuard& operator=(const HandlerGuard&) = delete;
  ~HandlerGuard() { release(); }
  void release() noexcept {
    // Suspended first, so that taking the handlers off runs none of them.
    console_.suspendEvents(true);
    for (const console::EventKey key : console::kAllEventKeys) {
      console_.keyOff(key);
      console_.setKeyHandler(key, nullptr);
    }
    console_.suspendEvents(false);
  }

 private:
  console::Console& console_;
};

}  // namespace

int runProgram(console::Console& console, console::FileSystem& files, std::string* stopMessage) {
  shell::RunState state;
  shell::Session session = makeSession(console, state, files);
  return runProgram(session, stopMessage);
}

int runProgram(shell::Session& session, std::string* stopMessage) {
  console::Console& console = session.console;
  HandlerGuard guard(console);
  try {
    shell::runHestiva(session);
  } catch (const console::BasicError& error) {
    // No error trap is in force: the program stops with the text of the error.
    guard.release();
    const std::string text = console::writeStopText(console, error.number);
    if (stopMessage != nullptr) *stopMessage = text;
    return kStopped;
  }
  return kNormalEnd;
}

}  // namespace hestiva::wiring
