// Prompted questions as every calculator asks them: the question and the value in force through
// the prompt template, then the reply typed through the line editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help.h"
#include "hosts/script/script_host.h"
#include "shell/shell.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"
#include "tests/support/table_cases.h"

namespace hestiva::testing {
namespace {

using console::Single;

// The question row: the question in 34 columns, " [ ", 450 in "######.##", " ] " (49 columns);
// the reply is typed from column 50.
const std::string kQuestionRow = "Investment cost                    [    450.00 ] ";

struct Prompted {
  // Option 1 asks two questions and then waits for a key, so that the last screen presented
  // shows the screen as the questions left it.
  void askTwoQuestions(shell::Session& s) {
    s.state.helpContext = shell::HelpPage::Blank;  // a pause only
    s.state.modeTitle = "TEST.";
    shell::showStatusLine(s);
    s.state.entryValue = 450;
    shell::askValue(s, "Investment cost");
    answers.push_back(s.state.entryValue);
    flags.push_back({s.state.mainMenuRequested, s.state.skipInputRequested});
    s.state.entryValue = 8;
    shell::askValue(s, "Heating savings");
    answers.push_back(s.state.entryValue);
    s.console.waitKey();
  }
  // Runs option 1 with the reply keys; the beeps counted are the question's.
  void ask(const std::string& reply) {
    run = runWholeProgram({.welcomeKey = "",
                           .keys = "1" + reply,
                           .routines = Routines::None,
                           .prepare = [this](shell::Session& s) {
                             s.showHelp = help::showHelp;
                             s.options[1] = [this](shell::Session& session) {
                               askTwoQuestions(session);
                             };
                           }});
    EXPECT_EQ(run.end, ProgramRun::End::KeysRanOut);
  }
  std::string questionRow() const { return row(run.lastScreen(), 1); }

  ProgramRun run;
  std::vector<Single> answers;
  std::vector<std::pair<std::int16_t, std::int16_t>> flags;
};

class PromptTest : public ::testing::Test, public Prompted {};

TEST(Prompt, RepliesToAQuestion) {
  struct Case {
    const char* keys;
    float value;
    const char* shown;  // what stands on the row after the brackets
    std::size_t beeps;
  };
  // clang-format off
  const Case cases[] = {
      {"{Enter}", 450, "", 0},                          // the value in brackets stays
      {"0{Enter}", 0, "0", 0},                          // a real 0
      {"12{Bksp}5{Enter}", 15, "15", 0},                // Backspace erases its column
      {"12345678901{Enter}", 1234567890.0f, "1234567890", 1},  // the eleventh digit beeps
      {"1.5E3{Enter}", 1500, "1.5E3", 0},
      {"abc{Enter}", 0, "abc", 0},                      // no number: 0
      {"12\\5{Enter}", 12, "12\\5", 0},                 // "\" is held as a carriage return
      {"1{Ctrl-A}2{Enter}", 1, "1A2", 0},               // the parse stops at the control code
      {"{Ctrl-A}{Bksp}7{Enter}", 7, "7", 0},
      {"5{Nul}6{Enter}", 5, "5@6", 0},                  // the NUL key is character 0
      {"{Bksp}{F4}{Home}{Up}{Del}7{Enter}", 7, "7", 5},  // refused keys beep
      {"1234567890{Bksp*11}{Enter}", 450, "", 1},
  };
  // clang-format on
  forEachCase(
      cases, [](const Case& c) { return c.keys; },
      [&](const Case& c) {
        Prompted t;
        t.ask(std::string(c.keys) + "{Enter}");
        ASSERT_EQ(t.answers.size(), 2u);
        EXPECT_EQ(t.answers[0], Single(c.value));
        EXPECT_EQ(t.answers[1], Single(8));
        EXPECT_EQ(t.questionRow(), padded(kQuestionRow + c.shown));
        EXPECT_EQ(t.run.plainBeeps(), c.beeps);
      });
}

TEST_F(PromptTest, ControlCharactersShowBrightInOneColumn) {
  ask("1{Ctrl-A}{Tab}{Esc}{Nul}{Enter}{Enter}");
  const console::Screen& screen = run.lastScreen();
  EXPECT_EQ(row(screen, 1).substr(49, 6), "1AI[@ ");
  EXPECT_EQ(testing::attr(screen, 1, 50), 7);
  for (int column = 51; column <= 54; ++column) EXPECT_EQ(testing::attr(screen, 1, column), 15);
  // The colour after them is 7 again: the second question is written in it.
  EXPECT_EQ(testing::attr(screen, 2, 1), 7);
}

TEST_F(PromptTest, NegativeReplyOpensTheHelpAndShowsTheValueAgain) {
  ask("-1{Enter} {Enter}{Enter}");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], Single(450));
  // The help was shown on page 1, then the question screen came back on page 0 with the value
  // written in free form at the start of the reply field, over the "-1".
  bool helpShown = false;
  for (const PresentedScreen& f : run.presented) helpShown = helpShown || f.screen.visiblePage == 1;
  EXPECT_TRUE(helpShown);
  EXPECT_EQ(run.lastScreen().visiblePage, 0);
  EXPECT_EQ(questionRow(), padded(kQuestionRow + " 450 "));
}

TEST_F(PromptTest, EveryNegativeReplyAsksForHelpAndTheNextReplyCounts) {
  ask("-0.1{Enter} -5{Enter} 12{Enter}{Enter}");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], Single(12));
  // Each help page waits once for its key, and is presented then.
  int helpPages = 0;
  for (const PresentedScreen& f : run.presented) helpPages += f.screen.visiblePage == 1 ? 1 : 0;
  EXPECT_EQ(helpPages, 2);
}

TEST_F(PromptTest, F3EndsTheQuestionWithTheOldValueAndSkipsTheNext) {
  ask("12{F3}");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], Single(450));
  EXPECT_EQ(answers[1], Single(8));
  EXPECT_EQ(flags[0].second, shell::TRUE_FLAG);
}

TEST_F(PromptTest, F2TakesWhatWasTypedAndEveryLaterQuestionReturnsAtOnce) {
  ask("12{F2}");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], Single(12));
  EXPECT_EQ(answers[1], Single(8));
  EXPECT_EQ(flags[0].first, shell::TRUE_FLAG);
  // Both questions were written; the cursor of each ended on the next line.
  EXPECT_EQ(row(run.lastScreen(), 2).substr(0, 15), "Heating savings");
}

TEST_F(PromptTest, F6RedrawsTheStatusLineAndTypingGoesOnInPlace) {
  ask("12{F6}3{Enter}{Enter}");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], Single(123));
  const console::Screen& screen = run.lastScreen();
  EXPECT_EQ(row(screen, 25),
            "  -1 = help.   Units = Metric.                   Mode is TEST.                  ");
  EXPECT_EQ(questionRow().substr(49, 4), "123 ");
}

TEST_F(PromptTest, F1ShowsTheHelpAndTheCursorReturnsToTheReplyField) {
  // After F1 the cursor is at the start of the field; the buffer keeps "12" and the 3 is shown
  // over the 1, so the row shows "32" while the reply is "123".
  ask("12{F1} 3{Enter}{Enter}");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], Single(123));
  EXPECT_EQ(questionRow().substr(49, 3), "32 ");
}

}  // namespace
}  // namespace hestiva::testing
