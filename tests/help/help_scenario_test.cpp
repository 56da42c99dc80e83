// Help in the whole program, run on the script host.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"

namespace hestiva::help {
namespace {

using testing::ProgramRun;
using testing::row;
using testing::runWholeProgram;

// The first screen presented that shows text page 1 (a help page).
console::Screen firstHelpScreen(const ProgramRun& run) {
  for (const testing::PresentedScreen& f : run.presented)
    if (f.screen.visiblePage == 1) return f.screen;
  ADD_FAILURE() << "no help page shown";
  return {};
}

// F1 at the first hot-water question: the hot-water page on page 1, then the question's screen
// back on page 0 exactly as it was, with the cursor where the prompt left it. The screen of a
// run that stops at the question is the one to come back to.
TEST(HelpScenario, F1AtAHotWaterQuestionAndBack) {
  const ProgramRun asked = runWholeProgram({.keys = "1"});
  const ProgramRun run = runWholeProgram({.keys = "1{F1}x"});
  ASSERT_EQ(run.end, ProgramRun::End::KeysRanOut);
  const console::Screen& question = asked.finalScreen;
  ASSERT_NE(row(question, 25).find("Mode is HOT WATER."), std::string::npos);

  const console::Screen page = firstHelpScreen(run);
  // 24 lines: the first (empty) line has scrolled off the top.
  EXPECT_EQ(row(page, 1).substr(0, 66),
            "This mode is used to calculate the yearly hot water usage and cost");
  EXPECT_EQ(row(page, 23).substr(0, 58),
            "set to about 140 degrees by the manufacturer or installer.");
  EXPECT_EQ(row(page, 25).substr(0, 34), "     When ready, hit any key.     ");

  const console::Screen& back = run.finalScreen;
  EXPECT_EQ(back.visiblePage, 0);
  EXPECT_EQ(back.activePage, 0);
  EXPECT_EQ(back.pages[0], question.pages[0]);
  EXPECT_EQ(back.cursorRow, question.cursorRow);
  EXPECT_EQ(back.cursorColumn, question.cursorColumn);
  EXPECT_EQ(back.cursorColumn, 50);  // after the prompt template's 49 characters
}

// A reply of -1 opens the same page.
TEST(HelpScenario, MinusOneReplyOpensThePage) {
  const ProgramRun run = runWholeProgram({.keys = "1-1{Enter}x"});
  const console::Screen page = firstHelpScreen(run);
  EXPECT_EQ(row(page, 2).substr(0, 51), "based on the hot water usage habits of your family.");
  EXPECT_EQ(run.finalScreen.visiblePage, 0);
}

TEST(HelpScenario, F1AtTheMainMenuShowsTheGeneralPageAndReturnsToTheMenu) {
  const ProgramRun menu = runWholeProgram({});
  const ProgramRun run = runWholeProgram({.keys = "{F1}x"});
  const console::Screen page = firstHelpScreen(run);
  EXPECT_EQ(row(page, 14),
            "function desired and then questions are asked to request the needed information.");
  EXPECT_EQ(row(page, 15), std::string(80, ' '));
  EXPECT_EQ(run.finalScreen.visiblePage, 0);
  EXPECT_EQ(run.finalScreen.pages[0], menu.finalScreen.pages[0]);
  EXPECT_EQ(run.finalScreen.cursorRow, menu.finalScreen.cursorRow);
  EXPECT_EQ(run.finalScreen.cursorColumn, menu.finalScreen.cursorColumn);
}

}  // namespace
}  // namespace hestiva::help
