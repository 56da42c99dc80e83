// Console::reset: a console that has been through a session and is reset behaves in every way
// as a new one, for the console's own operations and for a whole session of Hestiva after it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/file_system.h"
#include "hosts/script/script_host.h"
#include "programs/wiring/wiring.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/program.h"
#include "tests/support/recording_host.h"
#include "tests/support/screen_text.h"
#include "tests/support/table_cases.h"

namespace hestiva::console::testing {
namespace {

using hestiva::testing::forEachCase;
using hestiva::testing::RecordingHost;

// The same calls and keys on a console: what it shows and answers, and what the key handlers
// set by the calls (and any left over from before) did.
struct Observed {
  Screen before;  // the screen straight after the reset (or the making)
  std::uint8_t attribute = 0;
  Point lastPoint;
  bool labels = false;
  std::vector<KeyState> states;
  std::vector<std::string> keys;  // what readKey answered
  std::vector<std::string> log;   // the handlers that ran
  std::vector<hestiva::testing::PresentedScreen> presented;
  Screen after;
};

Observed observe(Console& con, RecordingHost& host, std::vector<std::string>& log) {
  Observed seen;
  seen.before = con.screen();
  seen.attribute = con.attribute();
  seen.lastPoint = con.lastPoint();
  seen.labels = con.keyLabelsShown();
  for (const EventKey key : kAllEventKeys) seen.states.push_back(con.keyState(key));
  // The mode and pages of the last call, left out.
  con.setScreenMode(std::nullopt);
  con.writeText("probe");
  con.setKeyHandler(EventKey::F4, [&log] { log.push_back("probe F4"); });
  con.keyOn(EventKey::F4);
  con.keyOn(EventKey::F3);  // with no handler of its own: its presses are events that do nothing
  // Untrapped keys with no text, event keys switched on here, and keys queued before.
  host.addKeys("{F1}{F2}{F3}{F4}{Up}q");
  for (int i = 0; i < 8; ++i) seen.keys.push_back(con.readKey());
  con.setScreenMode(1);  // a graphics mode, unless the adapter is monochrome
  con.present();
  seen.log = log;
  seen.presented = host.presented();
  seen.after = con.screen();
  return seen;
}

void expectSame(const Observed& used, const Observed& fresh) {
  EXPECT_TRUE(used.before == fresh.before) << hosts::screenUtf8(used.before);
  EXPECT_EQ(used.attribute, fresh.attribute);
  EXPECT_EQ(used.lastPoint.x, fresh.lastPoint.x);
  EXPECT_EQ(used.lastPoint.y, fresh.lastPoint.y);
  EXPECT_EQ(used.labels, fresh.labels);
  EXPECT_EQ(used.states, fresh.states);
  EXPECT_EQ(used.keys, fresh.keys);
  EXPECT_EQ(used.log, fresh.log);
  ASSERT_EQ(used.presented.size(), fresh.presented.size());
  for (std::size_t i = 0; i < used.presented.size(); ++i) {
    EXPECT_TRUE(used.presented[i].screen == fresh.presented[i].screen) << "screen " << i;
  }
  EXPECT_TRUE(used.after == fresh.after) << hosts::screenUtf8(used.after);
}

struct Session {
  const char* name;
  std::function<void(Console&, RecordingHost&, std::vector<std::string>&)> run;
};

const std::vector<Session> kSessions = {
    {"40 columns, colours, text and a shown cursor",
     [](Console& c, RecordingHost&, std::vector<std::string>&) {
       c.setWidth(40);
       c.setColor(30, 5);
       c.writeText("dirty");
       c.setCursor(10, 12, true);
     }},
    {"the 320-dot mode with a line drawn",
     [](Console& c, RecordingHost&, std::vector<std::string>&) {
       c.setScreenMode(1);
       c.setColor(4, 0);
       c.drawLine(Point{0, 0}, Point{100, 50}, 2);
     }},
    {"the 640-dot mode",
     [](Console& c, RecordingHost&, std::vector<std::string>&) {
       c.setScreenMode(1);
       c.setWidth(80);
       c.drawLine(std::nullopt, Point{600, 190});
     }},
    {"text page 2 written, page 3 shown",
     [](Console& c, RecordingHost&, std::vector<std::string>&) {
       c.setScreenMode(0, std::nullopt, 2, 3);
       c.writeText("on page 2");
     }},
    {"a monochrome adapter",
     [](Console& c, RecordingHost&, std::vector<std::string>&) { c.setMonochromeAdapter(true); }},
    {"key texts with their labels shown",
     [](Console& c, RecordingHost&, std::vector<std::string>&) {
       c.setKeyText(EventKey::F1, "LIST");
       c.setKeyText(EventKey::F2, "RUN");
       c.showKeyLabels(true);
     }},
    {"handlers on, a press pending while events are suspended",
     [](Console& c, RecordingHost& h, std::vector<std::string>& log) {
       c.setKeyHandler(EventKey::F3, [&log] { log.push_back("old F3"); });
       c.setKeyHandler(EventKey::CursorUp, [&log] { log.push_back("old Up"); });
       c.keyOn(EventKey::F3);
       c.keyOn(EventKey::CursorUp);
       c.suspendEvents(true);
       h.addKeys("{F3}");
       EXPECT_EQ(c.readKey(), "");
     }},
    {"keystrokes left in the queue",
     [](Console& c, RecordingHost& h, std::vector<std::string>&) {
       c.setKeyText(EventKey::F2, "abc");
       h.addKeys("{F2}");
       EXPECT_EQ(c.readKey(), "a");
     }},
    {"keys run out in a reply",
     [](Console& c, RecordingHost& h, std::vector<std::string>&) {
       h.addKeys("12");
       const std::vector<ItemKind> kinds{ItemKind::Number};
       EXPECT_THROW(c.readLine("Value", kinds), hosts::ScriptEnded);
     }},
    {"keys run out inside a key handler",
     [](Console& c, RecordingHost& h, std::vector<std::string>& log) {
       c.setKeyHandler(EventKey::F5, [&c, &log] {
         log.push_back("old F5");
         c.waitKey();
       });
       c.keyOn(EventKey::F5);
       h.addKeys("{F5}");
       EXPECT_THROW(c.waitKey(), hosts::ScriptEnded);
     }},
};

TEST(ConsoleReset, AfterAnySessionTheConsoleIsAsNew) {
  RecordingHost freshHost;
  Console fresh(freshHost);
  std::vector<std::string> freshLog;
  const Observed expected = observe(fresh, freshHost, freshLog);
  for (const Session& session : kSessions) {
    SCOPED_TRACE(session.name);
    RecordingHost host;
    Console used(host);
    std::vector<std::string> log;
    session.run(used, host, log);
    log.clear();
    host = RecordingHost();
    used.reset();
    expectSame(observe(used, host, log), expected);
  }
}

TEST(ConsoleReset, HestivaAfterAnEndedSessionShowsWhatItShowsOnANewConsole) {
  // The welcome picture, the main menu, help, option 1's questions with a reply edited and a
  // key refused (Home), its chart, and the normal end.
  const std::string keys =
      " {F1}{Esc}1{Enter*10}"
      "gx{Left}{Del}{Home}{Enter}{Enter}{Enter}y{Enter} {F10}y{Enter}";
  const hestiva::testing::ProgramRun expected =
      hestiva::testing::runWholeProgram({.welcomeKey = "", .keys = keys});
  ASSERT_EQ(expected.end, hestiva::testing::ProgramRun::End::Normal);
  struct Case {
    const char* name;
    std::string first;
  };
  const Case cases[] = {
      {"on the welcome picture", ""},
      {"in help", " {F1}"},
      {"in the middle of a numeric answer", " 1{Enter}12"},
      {"in the middle of a reply to the exit question", " {F10}ye"},
      {"in an option's chart", " 2{Enter}{Enter}{Enter}y{Enter}"},
  };
  forEachCase(
      cases, [](const Case& c) { return c.name; },
      [&](const Case& c) {
        // Hestiva run from its start on a console that a session of Hestiva left in some state.
        const hestiva::testing::ProgramRun run = hestiva::testing::runWholeProgram(
            {.welcomeKey = "", .keys = keys, .earlierKeys = c.first});
        EXPECT_EQ(run.earlierEnd, hestiva::testing::ProgramRun::End::KeysRanOut);
        EXPECT_EQ(run.status, wiring::kNormalEnd);
        ASSERT_EQ(run.presented.size(), expected.presented.size());
        for (std::size_t i = 0; i < run.presented.size(); ++i) {
          EXPECT_TRUE(run.presented[i].screen == expected.presented[i].screen) << "screen " << i;
          EXPECT_EQ(run.presented[i].keysDelivered, expected.presented[i].keysDelivered)
              << "screen " << i;
          EXPECT_EQ(run.presented[i].beeps, expected.presented[i].beeps) << "screen " << i;
        }
        EXPECT_TRUE(run.finalScreen == expected.finalScreen);
        EXPECT_EQ(run.beeps, expected.beeps);
        EXPECT_EQ(run.files, expected.files);
      });
}

}  // namespace
}  // namespace hestiva::console::testing
