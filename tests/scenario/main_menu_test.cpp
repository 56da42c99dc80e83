// Hestiva as a whole on the script host: start-up, the main menu, the exit confirmation, the
// reserved options, the function keys at the menu and the general error trap.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hosts/script/script_host.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"
#include "tests/support/table_cases.h"

namespace hestiva::testing {
namespace {

using End = ProgramRun::End;

const std::string kStatusAmerican =
    rowWith({{2, " -1 = help.   Units = American."}, {50, "Mode is MAIN MENU"}});

// The whole menu screen is a golden case (main_menu); two of its rows tell it from others.
bool isMenu(const console::Screen& screen) {
  return row(screen, 4) == rowWith({{20, " 1 - Weekly hot water usage & solar requirements"}}) &&
         row(screen, 22) == rowWith({{30, " Choose an option:  "}});
}

TEST(StartUp, StopsWithTheErrorTextWhenTheInitialValuesCannotBeRead) {
  std::vector<std::string> short28 = defaultInitialValueLines();
  short28.pop_back();
  struct Case {
    const char* name;
    std::optional<std::string> file;
    const char* text;
  };
  const Case cases[] = {
      {"missing", std::nullopt, "File not found"},
      {"28 records", initialValuesFile(short28), "Input past end"},
      {"empty", std::string(), "Input past end"},
  };
  forEachCase(
      cases, [](const Case& c) { return c.name; },
      [&](const Case& c) {
        const ProgramRun run =
            runWholeProgram({.initialValues = c.file, .welcomeKey = "", .keys = " "});
        EXPECT_EQ(run.end, End::Stopped);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.stopMessage, c.text);
        // Nothing of the program was shown before: no welcome screen, only the stop itself, a line
        // end, the text and a line end.
        ASSERT_EQ(run.presented.size(), 1u);
        const console::Screen& screen = run.presented[0].screen;
        EXPECT_EQ(screen.mode, console::ScreenMode::Text);
        EXPECT_EQ(row(screen, 1), std::string(80, ' '));
        EXPECT_EQ(row(screen, 2), rowWith({{1, c.text}}));
        EXPECT_EQ(row(screen, 3), std::string(80, ' '));
        EXPECT_EQ(screen.cursorRow, 3);
        EXPECT_EQ(screen.cursorColumn, 1);
        EXPECT_TRUE(run.beeps.empty());
      });
}

TEST(MainMenu, DateAndTimeFromTheHostClock) {
  const ProgramRun run = runWholeProgram({.clock = {1999, 12, 31, 23, 59, 58}});
  EXPECT_EQ(row(run.presented.back().screen, 1),
            rowWith({{1, " Hestiva (Ver. 1.20)"}, {60, "12-31-1999  23:59:58"}}));
}

TEST(MainMenu, ABadKeyBeepsAndTheMenuIsDrawnAgain) {
  for (const char* key : {"0", "x", "{Space}", "{Enter}", "-"}) {
    SCOPED_TRACE(key);
    const ProgramRun run = runWholeProgram({.keys = key});
    const std::vector<PresentedScreen> after = run.presentedAfterKeys(1);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(isMenu(after[0].screen));
    EXPECT_EQ(after[0].beeps, 3u);  // the two of the start-up load, and this one
    EXPECT_EQ(run.plainBeeps(), 3u);
  }
}

TEST(ExitConfirmation, TheQuestionOnRow25Blinking) {
  const ProgramRun run = runWholeProgram({.keys = "{F10}"});
  const console::Screen& screen = run.presented.back().screen;
  const std::string question = "  Are you SURE you want to exit? ";
  EXPECT_EQ(row(screen, 25), question + kStatusAmerican.substr(question.size()));
  for (int c = 1; c <= static_cast<int>(question.size()); ++c)
    EXPECT_EQ(testing::attr(screen, 25, c), 135) << c;
  EXPECT_EQ(screen.cursorRow, 25);
  EXPECT_EQ(screen.cursorColumn, 34);
  EXPECT_TRUE(screen.cursorVisible);
}

TEST(ExitConfirmation, RepliesAndKeys) {
  struct Case {
    const char* keys;
    End end;
  };
  const Case cases[] = {
      {"{F10}{Enter}", End::KeysRanOut},  // an empty reply counts as "N"
      {"{F10}n{Enter}", End::KeysRanOut}, {"{F10}maybe{Enter}", End::KeysRanOut},
      {"{F10}y{Enter}", End::Normal},     {"{F10}Yes please{Enter}", End::Normal},
      {"{F4}y{Enter}", End::KeysRanOut},  // only F10 ends
      {"{Up}y{Enter}", End::KeysRanOut},  {"{F4}y{Enter}{F10}y{Enter}", End::Normal},
  };
  forEachCase(
      cases, [](const Case& c) { return c.keys; },
      [&](const Case& c) {
        const ProgramRun run = runWholeProgram({.keys = c.keys});
        EXPECT_EQ(run.end, c.end);
        if (c.end == End::Normal) {
          EXPECT_EQ(run.status, 0);
          // The screen is cleared before the end.
          for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(run.finalScreen, r), std::string(80, ' '));
        } else {
          // The menu is shown again, with no beep, and waits.
          EXPECT_TRUE(isMenu(run.presented.back().screen));
          EXPECT_EQ(run.plainBeeps(), 2u);
        }
      });
}

TEST(ExitConfirmation, AReplyOtherThanYKeepsTheOptionNumberInForce) {
  // The 3 that closes the main-menu help page is the pause's option number; the menu keystroke
  // that follows is F10, whose question does not replace it, so after "n" the next pass starts
  // option 3 without drawing the menu.
  const ProgramRun run = runWholeProgram({.keys = "{F1}3{F10}n{Enter}"});
  const std::vector<PresentedScreen> after = run.presentedAfterKeys(5);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_FALSE(isMenu(after[0].screen));
  EXPECT_NE(row(after[0].screen, 25).find("Mode is ENERGY LOAD."), std::string::npos);
  EXPECT_EQ(run.plainBeeps(), 2u);
}

TEST(ReservedOptions, BeepTwiceShowTheMessageAndPause) {
  for (const char* option : {"6", "7"}) {
    SCOPED_TRACE(option);
    const ProgramRun run = runWholeProgram({.keys = option});
    const console::Screen& screen = run.presented.back().screen;
    EXPECT_EQ(row(screen, 1), rowWith({{1, "OPTION NOT IMPLEMENTED..(YET)!"}}));
    for (int r = 2; r <= 24; ++r) EXPECT_EQ(row(screen, r), std::string(80, ' ')) << r;
    // The pause covers columns 1-34 of row 25; the option drew no status line.
    EXPECT_EQ(row(screen, 25), rowWith({{1, "     When ready, hit any key.     "}}));
    for (int c = 1; c <= 34; ++c) EXPECT_EQ(testing::attr(screen, 25, c), 135) << c;
    EXPECT_EQ(run.presented.back().beeps, 4u);
  }
}

TEST(ReservedOptions, ADigitAtThePauseStartsThatOption) {
  // 7 at the pause of option 6 starts option 7 without showing the menu.
  const ProgramRun again = runWholeProgram({.keys = "67"});
  const std::vector<PresentedScreen> after = again.presentedAfterKeys(2);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(row(after[0].screen, 1), rowWith({{1, "OPTION NOT IMPLEMENTED..(YET)!"}}));
  EXPECT_EQ(after[0].beeps, 6u);

  // 2 at the pause starts the solar flux option.
  const ProgramRun solar = runWholeProgram({.keys = "62"});
  ASSERT_FALSE(solar.presentedAfterKeys(2).empty());
  EXPECT_NE(row(solar.presentedAfterKeys(2)[0].screen, 25).find("Mode is SOLAR ENERGY."),
            std::string::npos);

  // The 0 key, a letter or an extended key carries nothing: the menu is shown.
  for (const char* key : {"0", "q", "{F4}"}) {
    SCOPED_TRACE(key);
    const ProgramRun run = runWholeProgram({.keys = std::string("6") + key});
    const std::vector<PresentedScreen> next = run.presentedAfterKeys(2);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_TRUE(isMenu(next[0].screen));
    EXPECT_EQ(next[0].beeps, 4u);  // no beep for the bad option number
  }
}

TEST(FunctionKeys, F5AndF6AtTheMenuRedrawTheStatusLineAndPutTheCursorBack) {
  const ProgramRun run = runWholeProgram({.keys = "{F6}"});
  const console::Screen& metric = run.presented.back().screen;
  EXPECT_EQ(row(metric, 25),
            rowWith({{2, " -1 = help.   Units = Metric.  "}, {50, "Mode is MAIN MENU"}}));
  EXPECT_EQ(metric.cursorRow, 22);
  EXPECT_EQ(metric.cursorColumn, 48);
  EXPECT_TRUE(isMenu(metric));

  const ProgramRun back = runWholeProgram({.keys = "{F6}{F5}"});
  EXPECT_EQ(row(back.presented.back().screen, 25), kStatusAmerican);
  EXPECT_EQ(back.presented.back().screen.cursorColumn, 48);
}

TEST(FunctionKeys, F3AtTheMenuHoldsForTheNextOption) {
  // The investment option writes its first question, returns from it at once and shows its
  // table without asking anything more.
  const ProgramRun run = runWholeProgram({.keys = "{F3}4"});
  const std::vector<PresentedScreen> after = run.presentedAfterKeys(2);
  ASSERT_EQ(after.size(), 1u);
  const console::Screen& screen = after[0].screen;
  EXPECT_EQ(row(screen, 25).substr(0, 34), "     When ready, hit any key.     ");
  EXPECT_NE(row(screen, 25).find("Mode is INVESTMENT RETURN."), std::string::npos);
}

TEST(FunctionKeys, F2AtTheMenuMakesEveryQuestionOfTheOptionReturnAtOnce) {
  // Option 1 runs through its ten prompted questions without a key; its fuel question (a letter
  // question) is the first to wait.
  const ProgramRun run = runWholeProgram({.keys = "{F2}1"});
  const std::vector<PresentedScreen> after = run.presentedAfterKeys(2);
  ASSERT_EQ(after.size(), 1u);
  const console::Screen& screen = after[0].screen;
  // The last prompted question stands with its default and an empty reply field, and the
  // program waits on the row below it.
  int outletRow = 0;
  for (int r = 1; r <= 24; ++r) {
    if (row(screen, r).starts_with("Temperature of hot water outlet")) outletRow = r;
  }
  ASSERT_NE(outletRow, 0);
  EXPECT_EQ(row(screen, outletRow),
            rowWith({{1, "Temperature of hot water outlet    [    140.00 ] "}}));
  EXPECT_EQ(screen.cursorRow, outletRow + 1);
}

TEST(ErrorRecovery, DivisionByZeroShowsTheErrorLineAndAKeyBringsTheMenuBack) {
  // Collector sizing before any flux has been computed divides by zero.
  const ProgramRun run = runWholeProgram({.keys = "5{Enter}{Enter}{Enter}"});
  const console::Screen& screen = run.presented.back().screen;
  // The line blanks 68 columns, so the tail of the status line survives to its right.
  EXPECT_EQ(row(screen, 25),
            rowWith({{1, " ***** Error number  11  detected. Press any key for Main Menu."},
                     {69, "IZING."}}));
  // Its line end on row 25 scrolled rows 1-24 up by one: the first question left the screen.
  EXPECT_EQ(row(screen, 1).substr(0, 42), "Calculate for Hot water(W) or Heat load(H)");
  EXPECT_EQ(row(screen, 24), std::string(80, ' '));
  EXPECT_EQ(screen.cursorRow, 24);
  EXPECT_EQ(screen.cursorColumn, 1);

  const ProgramRun resumed = runWholeProgram({.keys = "5{Enter}{Enter}{Enter}x"});
  const std::vector<PresentedScreen> after = resumed.presentedAfterKeys(5);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_TRUE(isMenu(after[0].screen));
  EXPECT_EQ(resumed.plainBeeps(), 2u);  // the key that dismisses the line is no bad option
}

}  // namespace
}  // namespace hestiva::testing
