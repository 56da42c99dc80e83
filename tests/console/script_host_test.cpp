// The script host: key scripts, the end of the keys, the records, and the screen helpers.
#include "hosts/script/script_host.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "console/console.h"
#include "tests/support/recording_host.h"

namespace hestiva::hosts {
namespace {

using console::KeyPress;

TEST(ScriptHostTest, ParsesAReadableKeyScript) {
  const std::vector<KeyPress> expected = {
      KeyPress::character('1'), KeyPress::character('2'), KeyPress::character(13),
      KeyPress::extended(59),   KeyPress::extended(80),   KeyPress::character('y'),
      KeyPress::character(1),   KeyPress::character(27),  KeyPress::character(9),
      KeyPress::character(8),   KeyPress::extended(117),  KeyPress::extended(68),
      KeyPress::extended(3),    KeyPress::character(200), KeyPress::extended(71),
      KeyPress::character('{'), KeyPress::character('}'), KeyPress::extended(83),
  };
  // Plain characters stand for themselves, and names in braces give either a character code or an
  // extended key's code. {f10} shows that a name may be in lower case. A closing brace outside a
  // name is an ordinary character, but an opening one has to be written {LBrace}.
  EXPECT_EQ(parseKeys("12{Enter}{F1}{Down}y{Ctrl-A}{Esc}{Tab}{Bksp}{Ctrl-End}{f10}{Nul}{Chr-200}"
                      "{Scan-71}{LBrace}}{Del}"),
            expected);
  // A script is refused for an unknown name, for a brace left open, and for a character code above
  // 255.
  EXPECT_THROW(parseKeys("{Nope}"), std::invalid_argument);
  EXPECT_THROW(parseKeys("{F1"), std::invalid_argument);
  EXPECT_THROW(parseKeys("{Chr-256}"), std::invalid_argument);
}

// The tests' own notation on top of the script host's: a key in braces with a count.
TEST(RecordingHostTest, AKeyWithACountIsThatKeyTypedSoManyTimes) {
  using testing::expandKeyScript;
  // The expansion turns text into text, and parseKeys reads the result afterwards.
  EXPECT_EQ(expandKeyScript("{Enter*3}"), "{Enter}{Enter}{Enter}");
  EXPECT_EQ(expandKeyScript("1{Bksp*2}x{F2*1}y"), "1{Bksp}{Bksp}x{F2}y");
  // A count of 0 removes the key and leaves its neighbours in place.
  EXPECT_EQ(expandKeyScript("a{Down*0}b"), "ab");
  // Everything else is left for parseKeys, broken names included.
  EXPECT_EQ(expandKeyScript("12{Enter}}*3{LBrace}{F1"), "12{Enter}}*3{LBrace}{F1");
  // A count must be a number that is present, not negative and below 1000.
  for (const char* bad : {"{Enter*}", "{Enter*x}", "{Enter*-1}", "{Enter*1000}"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(expandKeyScript(bad), std::invalid_argument);
  }
  EXPECT_THROW(parseKeys(expandKeyScript("{*2}")), std::invalid_argument);
  testing::RecordingHost host("{Enter*2}");
  host.addKeys("{Esc*3}");
  // Both the constructor and addKeys expand counts, so 2 + 3 = 5 keys wait.
  EXPECT_EQ(host.keysLeft(), 5u);
}

TEST(ScriptHostTest, DeliversKeysThenEndsTheScriptAtAWait) {
  ScriptHost host("ab");
  EXPECT_EQ(host.waitInput(std::chrono::milliseconds{0}), KeyPress::character('a'));
  EXPECT_EQ(host.waitInput(std::nullopt), KeyPress::character('b'));
  // With the keys used up, a wait with a time limit returns empty, as if the time had passed. A
  // wait without a limit could never return, so it throws ScriptEnded instead.
  EXPECT_EQ(host.waitInput(std::chrono::milliseconds{100}), std::nullopt);
  EXPECT_THROW(host.waitInput(std::nullopt), ScriptEnded);
  // The end is not final: keys added afterwards are delivered as usual.
  host.addKeys("{F2}");
  EXPECT_EQ(host.keysLeft(), 1u);
  EXPECT_EQ(host.waitInput(std::nullopt), KeyPress::extended(60));
}

// readKey does not wait for a key, so a program that polls would loop for ever once the script is
// used up. The host has to end such a loop too.
TEST(ScriptHostTest, APollingLoopWithNoKeyLeftEndsTheScript) {
  ScriptHost host;
  console::Console con(host);
  EXPECT_THROW(
      {
        for (;;) con.readKey();
      },
      ScriptEnded);
}

TEST(ScriptHostTest, FixedClockAndRecordedBeeps) {
  ScriptHost host(std::vector<KeyPress>{}, console::LocalTime{1986, 3, 4, 5, 6, 7});
  EXPECT_EQ(host.now().year, 1986);
  EXPECT_EQ(host.now().second, 7);
  host.beep(800, 250);
  // A beep is recorded as its frequency and its duration, in the order of the call.
  EXPECT_EQ(host.beeps(), (std::vector<Beep>{{800, 250}}));
}

TEST(ScriptHostTest, RecordsEveryScreenPresentedAndReadsItsRows) {
  ScriptHost host("x");
  host.recordScreens(true);
  console::Console con(host);
  EXPECT_EQ(rowText(host.lastScreen(), 1), std::string(80, ' ')) << "blank before any present";
  con.setColor(15, 0);
  con.writeText("Box ");
  con.writeChar(196);
  con.writeChar(219);
  // waitKey presents the screen before it takes the key, which is how the first record comes
  // about.
  con.waitKey();
  ASSERT_EQ(host.screens().size(), 1u);
  const console::Screen& s = host.lastScreen();
  // rowText gives one byte for each cell, so codes 196 and 219 come back as C4 and DB. rowUtf8
  // turns them into box characters of three bytes each, which makes 4 + 3 + 3 = 10 bytes.
  EXPECT_EQ(rowText(s, 1).substr(0, 6), "Box \xc4\xdb");
  EXPECT_EQ(rowUtf8(s, 1).substr(0, 10), "Box \u2500\u2588");
  EXPECT_EQ(cellAttr(s, 1, 1), 15);
  // Six characters were written, so column 7 is the first cell that still has the attribute from
  // the start.
  EXPECT_EQ(cellAttr(s, 1, 7), 7);
  const std::string all = screenUtf8(s);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 25);
  EXPECT_THROW(con.waitKey(), ScriptEnded);
  EXPECT_EQ(host.screens().size(), 2u) << "the screen is presented before the wait that ends";
}

TEST(ScriptHostTest, UntilRecordingIsAskedForScreensAreOnlyCounted) {
  ScriptHost host("xy");
  EXPECT_FALSE(host.recordsScreens());
  console::Console con(host);
  con.writeText("Box");
  con.waitKey();
  con.waitKey();
  EXPECT_TRUE(host.screens().empty());
  EXPECT_EQ(host.screensPresented(), 2u);
  // The exception is caught by hand because its count has to be read. It is 3: two waits that got
  // a key and the one that ended the script.
  try {
    con.waitKey();
    ADD_FAILURE() << "the script did not end";
  } catch (const ScriptEnded& end) {
    EXPECT_EQ(end.screensRecorded, 3u) << "the end counts the screens presented";
  }
  // Recording starts with the next screen presented; the three before it are not added later.
  host.recordScreens(true);
  host.addKeys("z");
  con.waitKey();
  ASSERT_EQ(host.screens().size(), 1u);
  EXPECT_EQ(rowText(host.lastScreen(), 1).substr(0, 3), "Box");
}

TEST(ScriptHostTest, RowsOfTheVisiblePage) {
  ScriptHost host;
  console::Console con(host);
  con.writeText("page 0");
  // Writing goes to page 1 while rowText reads the page shown, so "page 0" must still be what it
  // finds.
  con.setScreenMode(0, 0, 1, 0);  // write page 1, show page 0
  con.writeText("page 1");
  EXPECT_EQ(rowText(con.screen(), 1).substr(0, 6), "page 0");
  con.setScreenMode(0, 0, 1, 1);
  // The cursor stayed at column 7 after the first text, so the text on page 1 starts at index 6.
  EXPECT_EQ(rowText(con.screen(), 1).substr(6, 6), "page 1");
}

}  // namespace
}  // namespace hestiva::hosts
