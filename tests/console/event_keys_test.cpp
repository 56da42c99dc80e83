// The rules of the event keys as a transition table: each case is a script of actions on the
// keys (switching on and off, presses, dispatch points, suspension, a reply being read) with
// what each handler does when it runs, and the trace it must leave: how each press was filed,
// which handlers ran in which order (what they did inside the braces), and the keys' states.
#include "console/event_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/table_cases.h"

namespace hestiva::console::testing {
namespace {

using hestiva::testing::forEachCase;

// clang-format off
const std::map<std::string, EventKey> kNames = {
    {"F1", EventKey::F1}, {"F2", EventKey::F2}, {"F3", EventKey::F3}, {"F5", EventKey::F5},
    {"F6", EventKey::F6}, {"F10", EventKey::F10}, {"Up", EventKey::CursorUp},
    {"Left", EventKey::CursorLeft}, {"Right", EventKey::CursorRight},
    {"Down", EventKey::CursorDown}};
// clang-format on

std::string nameOf(EventKey key) {
  for (const auto& [name, k] : kNames) {
    if (k == key) return name;
  }
  return "?";
}

const char* stateName(KeyState state) {
  switch (state) {
    case KeyState::Off:
      return "Off";
    case KeyState::On:
      return "On";
    case KeyState::Held:
      return "Held";
  }
  return "?";
}

struct HandlerFailure : std::runtime_error {
  HandlerFailure() : std::runtime_error("handler failed") {}
};

// Runs scripts of steps separated by ";":
//   on K, off K       switch trapping on or off
//   press K           a press going down: traced "event" or "key" (an ordinary keystroke)
//   dispatch          a dispatch point: each handler run is traced "K{...}" with its own trace
//   state K           traced "K=On", "K=Held", "K=Off", with "*" when the key is pending
//   suspend, resume   the error recovery's suspension
//   read, done        a reply being read, and its end
//   throw             (in a handler) the handler fails; the dispatch point traces "!"
// A handler runs the script of its run number (the first run the first script), nothing after.
class Rig {
 public:
  explicit Rig(std::map<std::string, std::vector<std::string>> handlers)
      : handlers_(std::move(handlers)) {}

  std::string run(const std::string& script) {
    std::istringstream steps(script);
    std::string step;
    while (std::getline(steps, step, ';')) perform(step);
    return trace_;
  }

 private:
  void emit(const std::string& token) {
    if (!trace_.empty() && trace_.back() != '{') trace_ += ' ';
    trace_ += token;
  }

  void perform(const std::string& step) {
    std::istringstream words(step);
    std::string verb, name;
    words >> verb >> name;
    const auto key = [&] { return kNames.at(name); };
    if (verb == "on") {
      keys_.switchOn(key());
    } else if (verb == "off") {
      keys_.switchOff(key());
    } else if (verb == "press") {
      emit(keys_.press(key()) ? "event" : "key");
    } else if (verb == "state") {
      emit(name + "=" + stateName(keys_.state(key())) + (keys_.pending(key()) ? "*" : ""));
    } else if (verb == "suspend" || verb == "resume") {
      keys_.setSuspended(verb == "suspend");
    } else if (verb == "read" || verb == "done") {
      keys_.setReading(verb == "read");
    } else if (verb == "throw") {
      emit("throw");
      throw HandlerFailure();
    } else if (verb == "dispatch") {
      dispatch();
    } else {
      ADD_FAILURE() << "unknown step " << step;
    }
  }

  void dispatch() {
    try {
      keys_.dispatch([this](EventKey k) { runHandler(k); });
    } catch (const HandlerFailure&) {
      emit("!");
    }
  }

  void runHandler(EventKey k) {
    const std::string name = nameOf(k);
    emit(name + "{");
    struct Close {
      std::string& trace;
      ~Close() { trace += '}'; }
    } const close{trace_};
    const std::vector<std::string>& scripts = handlers_[name];
    const std::size_t runNumber = runs_[name]++;
    if (runNumber >= scripts.size()) return;
    std::istringstream steps(scripts[runNumber]);
    std::string step;
    while (std::getline(steps, step, ';')) perform(step);
  }

  EventKeys keys_;
  std::map<std::string, std::vector<std::string>> handlers_;
  std::map<std::string, std::size_t> runs_;
  std::string trace_;
};

struct Case {
  const char* rule;
  const char* script;
  std::map<std::string, std::vector<std::string>> handlers;
  const char* trace;
};

// clang-format off
const Case kCases[] = {
    // Presses.
    {"a press of a key that is off is an ordinary keystroke",
     "press F1; state F1; dispatch", {}, "key F1=Off"},
    {"a press of a key that is on is an event, pending until a dispatch point",
     "on F1; press F1; state F1", {}, "event F1=On*"},
    {"presses before a dispatch point count as one",
     "on F1; press F1; press F1; press F1; dispatch; state F1", {}, "event event event F1{} F1=On"},
    {"presses at separate dispatch points are served separately",
     "on F1; press F1; dispatch; press F1; dispatch", {}, "event F1{} event F1{}"},
    {"the cursor keys are event keys like the function keys",
     "on Up; on Down; press Down; press Left; press Up; dispatch", {}, "event key event Down{} Up{}"},
    {"a dispatch point with nothing pending runs nothing",
     "on F1; dispatch; state F1", {}, "F1=On"},

    // Serving.
    {"the key is held while its handler runs, its flag cleared, and on again afterwards",
     "on F1; press F1; dispatch; state F1", {{"F1", {"state F1"}}}, "event F1{F1=Held} F1=On"},
    {"keys are served in the order they were pressed",
     "on F1; on F5; on Down; press Down; press F5; press F1; dispatch", {},
     "event event event Down{} F5{} F1{}"},
    {"a repeated press keeps the place of the first",
     "on F1; on F5; press F1; press F5; press F1; dispatch", {}, "event event event F1{} F5{}"},
    {"a press during the handler is swallowed and served right after it",
     "on F1; press F1; dispatch; state F1", {{"F1", {"press F1; state F1"}}},
     "event F1{event F1=Held*} F1{} F1=On"},
    {"a dispatch point inside a handler never serves the held key",
     "on F1; press F1; dispatch", {{"F1", {"press F1; dispatch; state F1"}}},
     "event F1{event F1=Held*} F1{}"},
    {"another key's handler runs at a dispatch point inside a handler",
     "on F1; on F6; press F1; dispatch", {{"F1", {"press F6; dispatch; state F6"}}},
     "event F1{event F6{} F6=On}"},
    {"another key pressed in a handler with no dispatch point there runs after it",
     "on F1; on F6; press F1; dispatch", {{"F1", {"press F6"}}}, "event F1{event} F6{}"},

    // Switching off and on.
    {"off drops a pending press",
     "on F1; press F1; off F1; state F1; dispatch", {}, "event F1=Off"},
    {"a dropped press stays dropped when the key is switched on again",
     "on F1; press F1; off F1; on F1; dispatch; state F1", {}, "event F1=On"},
    {"a key its handler switches off stays off, and its presses are keystrokes",
     "on Up; press Up; dispatch; state Up; press Up", {{"Up", {"off Up; state Up; press Up"}}},
     "event Up{Up=Off key} Up=Off key"},
    {"switched off and on again inside its handler a key is held, then on",
     "on F1; press F1; dispatch; state F1", {{"F1", {"off F1; on F1; state F1"}}},
     "event F1{F1=Held} F1=On"},
    {"a press while held, then off and on inside the handler, is dropped",
     "on F1; press F1; dispatch; state F1", {{"F1", {"press F1; off F1; on F1"}}},
     "event F1{event} F1=On"},
    {"switching on inside the handler keeps a press made while held",
     "on F1; press F1; dispatch", {{"F1", {"press F1; on F1; state F1"}}},
     "event F1{event F1=Held*} F1{}"},
    {"a pending key that an earlier handler switches off is not served",
     "on F1; on F5; press F1; press F5; dispatch; state F5", {{"F1", {"off F5"}}},
     "event event F1{} F5=Off"},

    // Failing handlers.
    {"a failing handler ends the dispatch point and leaves its key on",
     "on F1; on F5; press F1; press F5; dispatch; state F1; state F5; dispatch",
     {{"F1", {"throw"}}}, "event event F1{throw} ! F1=On F5=On* F5{}"},
    {"a failing handler that switched its key off leaves it off",
     "on F1; press F1; dispatch; state F1", {{"F1", {"off F1; throw"}}},
     "event F1{throw} ! F1=Off"},

    // Times when nothing is served.
    {"nothing is served while a reply is read; the press is served after it",
     "on F1; read; press F1; press F1; dispatch; state F1; done; dispatch", {},
     "event event F1=On* F1{}"},
    {"nothing is served while suspended; the press is served after it",
     "on F1; suspend; press F1; dispatch; resume; dispatch; dispatch", {}, "event F1{}"},
    {"a key switched off while suspended loses its press",
     "on F1; suspend; press F1; off F1; resume; dispatch; state F1", {}, "event F1=Off"},
    {"a suspension begun inside a handler holds back the other keys",
     "on F1; on F5; press F1; press F5; dispatch; resume; dispatch",
     {{"F1", {"suspend"}}}, "event event F1{} F5{}"},
};
// clang-format on

TEST(EventKeysTest, TransitionTable) {
  forEachCase(
      kCases,
      [](const Case& c) { return ::testing::Message() << c.rule << "\n  script: " << c.script; },
      [&](const Case& c) {
        Rig rig(c.handlers);
        EXPECT_EQ(rig.run(c.script), c.trace);
      });
}

TEST(EventKeysTest, ScanCodes) {
  struct ScanCase {
    std::uint8_t scanCode;
    std::optional<EventKey> key;
  };
  // clang-format off
  const ScanCase cases[] = {
      {59, EventKey::F1}, {60, EventKey::F2}, {67, EventKey::F9}, {68, EventKey::F10},
      {72, EventKey::CursorUp}, {75, EventKey::CursorLeft}, {77, EventKey::CursorRight},
      {80, EventKey::CursorDown},
      // Home, End, PgUp, PgDn, Ins, Del and the codes either side of F1-F10 are no event keys.
      {71, std::nullopt}, {79, std::nullopt}, {73, std::nullopt}, {81, std::nullopt},
      {82, std::nullopt}, {83, std::nullopt}, {58, std::nullopt}, {69, std::nullopt},
      {3, std::nullopt}};
  // clang-format on
  forEachCase(
      cases, [](const ScanCase& c) { return int{c.scanCode}; },
      [&](const ScanCase& c) { EXPECT_EQ(eventKeyOfScanCode(c.scanCode), c.key); });
}

}  // namespace
}  // namespace hestiva::console::testing
