// The keyboard: single keystrokes, waiting without spinning, key texts, and the event keys
// (classification at the press, coalescing, press order, the held state, dispatch points).
#include <string>
#include <vector>

#include "console/basic_error.h"
#include "tests/support/console_fixture.h"
#include "tests/support/error_of.h"
#include "tests/support/table_cases.h"

namespace hestiva::console::testing {
namespace {

using hestiva::testing::forEachCase;
using KeyboardTest = hestiva::testing::ConsoleTest;
using hestiva::testing::spaces;

// The reply shape for readLine, one text value. Several tests read a reply just to take key
// presses in without serving them.
const std::vector<ItemKind> kOneText = {ItemKind::Text};

// Builds a two-character string from a list of characters. A plain "\0" literal would end at the
// NUL and give an empty string.
std::string ext(std::uint8_t scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

TEST_F(KeyboardTest, ReadKeyNeverWaits) {
  EXPECT_EQ(con.readKey(), "");
  keys("a{Enter}{F10}{Del}");
  EXPECT_EQ(con.readKey(), "a");
  EXPECT_EQ(con.readKey(), "\r");
  EXPECT_EQ(con.readKey(), ext(68)) << "an untrapped function key is NUL and its scan code";
  EXPECT_EQ(con.readKey(), ext(83));
  EXPECT_EQ(con.readKey(), "");
  EXPECT_TRUE(host.screens().empty()) << "no wait, so nothing presented";
}

TEST_F(KeyboardTest, AwaitKeyPresentsTheScreenBeforeItBlocks) {
  con.writeText("Press a key");
  keys("q");
  EXPECT_EQ(con.awaitKey(), "q");
  // One wait presents one screen, even though the key is already in the script.
  ASSERT_EQ(host.screens().size(), 1u);
  EXPECT_EQ(hosts::rowText(host.lastScreen(), 1).substr(0, 11), "Press a key");
  EXPECT_THROW(con.awaitKey(), hosts::ScriptEnded) << "a wait with no key left ends the script";
}

TEST_F(KeyboardTest, AwaitKeyReturnsEmptyAfterAnEventSoTheCallerCanLookAtFlags) {
  int served = 0;
  con.setKeyHandler(EventKey::F2, [&] { ++served; });
  con.keyOn(EventKey::F2);
  // The press of F2 ends the first wait with an empty string after its handler has run. The x
  // stays queued for the second call. waitKey differs here: it goes on waiting after an event.
  keys("{F2}x");
  EXPECT_EQ(con.awaitKey(), "");
  EXPECT_EQ(served, 1);
  EXPECT_EQ(con.awaitKey(), "x");
}

TEST_F(KeyboardTest, WaitKeyServesEventsAndReturnsTheFirstKeystroke) {
  int served = 0;
  con.setKeyHandler(EventKey::F1, [&] { ++served; });
  con.keyOn(EventKey::F1);
  keys("{F1}{F1}z");
  EXPECT_EQ(con.waitKey(), "z");
  EXPECT_EQ(served, 2) << "presses taken at separate dispatch points are served separately";
}

TEST_F(KeyboardTest, KeysThatAreOffAreOrdinaryKeystrokes) {
  int served = 0;
  // Handlers alone trap nothing. Without keyOn each key stays off and arrives as NUL and its scan
  // code, in the order pressed.
  for (const EventKey k : kAllEventKeys) con.setKeyHandler(k, [&] { ++served; });
  keys("{F1}{F3}{Up}{Left}{Right}{Down}");
  for (const int code : {59, 61, 72, 75, 77, 80})
    EXPECT_EQ(con.readKey(), ext(static_cast<std::uint8_t>(code)));
  EXPECT_EQ(served, 0);
  EXPECT_EQ(con.keyState(EventKey::F1), KeyState::Off);
}

TEST_F(KeyboardTest, CursorKeysAreEventKeys11To14) {
  std::string order;
  con.setKeyHandler(EventKey::CursorUp, [&] { order += 'U'; });
  con.setKeyHandler(EventKey::CursorLeft, [&] { order += 'L'; });
  con.setKeyHandler(EventKey::CursorRight, [&] { order += 'R'; });
  con.setKeyHandler(EventKey::CursorDown, [&] { order += 'D'; });
  for (const EventKey k : kCursorKeys) con.keyOn(k);
  // Home is needed to end the wait, because waitKey does not return for the four trapped keys
  // before it.
  keys("{Up}{Left}{Right}{Down}{Home}");
  EXPECT_EQ(con.waitKey(), ext(71)) << "Home is never an event";
  EXPECT_EQ(order, "ULRD");
}

TEST_F(KeyboardTest, AFunctionKeyWithATextTypesTheText) {
  // The text enters the input as single keystrokes, so one press of F4 needs three reads.
  con.setKeyText(EventKey::F4, "abc");
  keys("{F4}");
  EXPECT_EQ(con.readKey(), "a");
  EXPECT_EQ(con.readKey(), "b");
  EXPECT_EQ(con.readKey(), "c");
  EXPECT_EQ(con.readKey(), "");
  // A trapped key is an event even when it has a text.
  int served = 0;
  con.setKeyHandler(EventKey::F4, [&] { ++served; });
  con.keyOn(EventKey::F4);
  keys("{F4}");
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(served, 1);
}

TEST_F(KeyboardTest, NoHandlerRunsDuringAReplyAndPressesBeforeDispatchCountAsOne) {
  int served = 0;
  con.setKeyHandler(EventKey::F1, [&] { ++served; });
  con.keyOn(EventKey::F1);
  // The first F1 sets the pending flag and the second finds it already set. Neither adds a
  // character, so the reply is "abc" and one call remains to be served.
  keys("ab{F1}c{F1}{Enter}");
  const std::vector<Item> values = con.readLine("Name", kOneText);
  EXPECT_EQ(served, 0) << "nothing is shown until the reply is accepted";
  EXPECT_EQ(std::get<std::string>(values[0]), "abc");
  con.writeText("");  // the next console operation is a dispatch point
  EXPECT_EQ(served, 1);
}

TEST_F(KeyboardTest, EventsAreServedInPressOrder) {
  struct Case {
    const char* script;
    std::string order;
  };
  forEachCase(
      {Case{"{F5}{F1}{F6}{Enter}", "516"}, Case{"{F6}{F1}{F5}{F1}{Enter}", "615"},
       Case{"{Down}{F2}{Enter}", "D2"}},
      [](const Case& c) { return c.script; },
      [&](const Case& c) {
        std::string order;
        for (const EventKey k :
             {EventKey::F1, EventKey::F2, EventKey::F5, EventKey::F6, EventKey::CursorDown}) {
          // The mark is one digit for a function key, '0' + 5 for F5. The cursor key's number has
          // two digits, so it gets a letter. The handler copies the mark because the variable ends
          // with each turn of the loop.
          const char mark = k == EventKey::CursorDown ? 'D' : static_cast<char>('0' + number(k));
          con.setKeyHandler(k, [&order, mark] { order += mark; });
          con.keyOn(k);
        }
        keys(c.script);
        // Takes in all presses of the script without running a handler. The dispatch that follows
        // serves them together.
        con.readLine("", kOneText);
        con.dispatchEvents();
        EXPECT_EQ(order, c.order);
      });
}

TEST_F(KeyboardTest, APressWhileItsHandlerRunsIsSwallowedAndServedRightAfter) {
  // The help page waits for a key inside the F1 handler; F1 pressed there does not end the wait
  // and shows the page again once it closes.
  std::vector<std::string> closedBy;
  std::vector<KeyState> stateInside;
  con.setKeyHandler(EventKey::F1, [&] {
    stateInside.push_back(con.keyState(EventKey::F1));
    closedBy.push_back(con.waitKey());
  });
  con.keyOn(EventKey::F1);
  // The first F1 opens the page, and the second is taken by the wait inside it and stays pending
  // while the key is held. Then q closes the first page, the pending press opens the next one, r
  // closes that, and s is left for the outer wait.
  keys("{F1}{F1}qrs");
  EXPECT_EQ(con.waitKey(), "s");
  EXPECT_EQ(closedBy, (std::vector<std::string>{"q", "r"}));
  EXPECT_EQ(stateInside, (std::vector<KeyState>{KeyState::Held, KeyState::Held}));
  EXPECT_EQ(con.keyState(EventKey::F1), KeyState::On);
}

TEST_F(KeyboardTest, AnotherKeysHandlerRunsInsideAHandler) {
  std::string trace;
  // Only the key whose handler runs is held. F6 is therefore served inside F1's wait, before x
  // closes the help, and y goes to the outer wait.
  con.setKeyHandler(EventKey::F1, [&] {
    trace += "[help";
    con.waitKey();
    trace += "]";
  });
  con.setKeyHandler(EventKey::F6, [&] { trace += "metric"; });
  con.keyOn(EventKey::F1);
  con.keyOn(EventKey::F6);
  keys("{F1}{F6}xy");
  EXPECT_EQ(con.waitKey(), "y");
  EXPECT_EQ(trace, "[helpmetric]");
}

TEST_F(KeyboardTest, KeyOffClearsThePendingFlagAndKeyOnServesOne) {
  int served = 0;
  con.setKeyHandler(EventKey::F3, [&] { ++served; });
  con.keyOn(EventKey::F3);
  keys("{F3}{Enter}{F3}{Enter}");
  // While events are suspended a press only sets its flag. That leaves it pending long enough for
  // keyOff to drop it.
  con.suspendEvents(true);
  con.readLine("", kOneText);  // F3 pending
  con.keyOff(EventKey::F3);
  con.suspendEvents(false);
  con.keyOn(EventKey::F3);
  EXPECT_EQ(served, 0) << "keyOff dropped the press";

  con.suspendEvents(true);
  con.readLine("", kOneText);  // F3 pending again
  // Writing and keyOn would both serve the press normally. Here neither may, and the flag has to
  // survive both.
  con.writeText("");
  con.keyOn(EventKey::F3);
  EXPECT_EQ(served, 0) << "nothing runs while events are suspended";
  con.suspendEvents(false);
  con.keyOn(EventKey::F3);
  EXPECT_EQ(served, 1) << "keyOn serves the press left pending";
}

TEST_F(KeyboardTest, APressWhileHeldThenKeyOffInsideTheHandlerIsDropped) {
  int served = 0;
  con.setKeyHandler(EventKey::F1, [&] {
    ++served;
    con.waitKey();  // F1 pressed here is pending while the key is held
    con.keyOff(EventKey::F1);
    con.keyOn(EventKey::F1);
  });
  con.keyOn(EventKey::F1);
  // The handler's wait takes the second F1 and returns on q. keyOff then drops that press, so the
  // keyOn after it finds nothing to serve and z reaches the outer wait.
  keys("{F1}{F1}qz");
  EXPECT_EQ(con.waitKey(), "z");
  EXPECT_EQ(served, 1);
}

TEST_F(KeyboardTest, PressesDuringSuspensionAreServedAfterItEnds) {
  int served = 0;
  con.setKeyHandler(EventKey::F5, [&] { ++served; });
  con.keyOn(EventKey::F5);
  con.suspendEvents(true);
  keys("{F5}k");
  EXPECT_EQ(con.waitKey(), "k");
  EXPECT_EQ(served, 0);
  con.suspendEvents(false);
  // Called only because it is a dispatch point; the row itself does not matter.
  con.currentRow();
  EXPECT_EQ(served, 1);
}

TEST_F(KeyboardTest, TwoPressesBeforeTheNextDispatchPointAreServedOnce) {
  // Presses taken while no handler may run (the error recovery's wait) set one pending flag.
  int served = 0;
  con.setKeyHandler(EventKey::F1, [&] { ++served; });
  con.keyOn(EventKey::F1);
  con.suspendEvents(true);
  keys("{F1}{F1}k");
  EXPECT_EQ(con.waitKey(), "k");
  con.suspendEvents(false);
  con.currentRow();
  // The second call would serve a leftover press, so the count of 1 proves that the two presses
  // shared one flag.
  con.currentRow();
  EXPECT_EQ(served, 1);
}

TEST_F(KeyboardTest, AHandlerThatSwitchesItsKeyOffStaysOff) {
  con.setKeyHandler(EventKey::CursorUp, [&] { con.keyOff(EventKey::CursorUp); });
  con.keyOn(EventKey::CursorUp);
  // The first press runs the handler, which switches the key off. Its end must not set the state
  // back to on, so the second press is read as an ordinary key.
  keys("{Up}{Up}");
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(con.keyState(EventKey::CursorUp), KeyState::Off);
  EXPECT_EQ(con.readKey(), ext(72));
}

TEST_F(KeyboardTest, AHandlerFailureLeavesTheKeyUsable) {
  int calls = 0;
  con.setKeyHandler(EventKey::F1, [&] {
    ++calls;
    // The exception leaves through readKey to the caller. The held state must be undone on that
    // way out too, or the second press would stay pending and never reach the handler.
    throw BasicError{11};
  });
  con.keyOn(EventKey::F1);
  keys("{F1}{F1}");
  EXPECT_EQ(errorOf([&] { (void)con.readKey(); }), 11);
  EXPECT_EQ(con.keyState(EventKey::F1), KeyState::On);
  EXPECT_EQ(errorOf([&] { (void)con.readKey(); }), 11);
  EXPECT_EQ(calls, 2);
}

TEST_F(KeyboardTest, EventKeyNumbersOutsideTheRangeAreError5) {
  // Event keys are numbered 1 to 14, so these are the nearest values outside on either side.
  for (const int n : {0, 15}) {
    SCOPED_TRACE(n);
    const auto k = static_cast<EventKey>(n);
    EXPECT_EQ(errorOf([&] { con.keyOn(k); }), 5);
    EXPECT_EQ(errorOf([&] { con.keyOff(k); }), 5);
    EXPECT_EQ(errorOf([&] { con.setKeyHandler(k, {}); }), 5);
  }
  // CursorUp is a valid event key, but it cannot carry a text.
  EXPECT_EQ(errorOf([&] { con.setKeyText(EventKey::CursorUp, "x"); }), 5);
}

TEST_F(KeyboardTest, BeepIs800Hz) {
  con.beep();
  ASSERT_EQ(host.beeps().size(), 1u);
  EXPECT_EQ(host.beeps()[0].frequencyHz, 800);
  // The length is left open apart from being positive.
  EXPECT_GT(host.beeps()[0].milliseconds, 0);
}

}  // namespace
}  // namespace hestiva::console::testing
