#include "help/help.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/basic_error.h"
#include "shell/run_state.h"
#include "tests/support/error_of.h"
#include "tests/support/pixels.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_session.h"

namespace hestiva::help {
namespace {

using console::ScreenMode;
using namespace hestiva::testing;

const std::string kPause = "     When ready, hit any key.     ";

// The page that showHelp shows for a context, as the screen of its pause.
console::Screen pageShownFor(float context) {
  ScriptedSession r{Routines::None};
  r.state.helpContext = shell::HelpContext{context};
  r.state.cursorRow = 1;
  r.state.cursorColumn = 1;
  r.host.addKeys("x");
  showHelp(r.session);
  EXPECT_EQ(r.host.screens().size(), 1u);
  return r.host.screens().empty() ? console::Screen{} : r.host.screens().front();
}

struct Help : ::testing::Test {
  ScriptedSession rig{Routines::None};
  void SetUp() override {
    rig.state.cursorRow = 1;
    rig.state.cursorColumn = 1;
  }
};

// The pages the program reaches (contexts 0, 2, 3, 4, 5 and 7) are golden cases, each shown
// from its option (help_general, help_hot_water, ...). Page 1, which no option asks for, is the
// pause alone on a cleared page 1.
TEST_F(Help, PageOneIsThePauseAlone) {
  const console::Screen s = pageShownFor(1.0f);
  EXPECT_EQ(s.mode, ScreenMode::Text);
  EXPECT_EQ(s.activePage, 1);
  EXPECT_EQ(s.visiblePage, 1);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(row(s, r), padded("", 80)) << "row " << r;
  EXPECT_EQ(row(s, 25), padded(kPause, 80));
  EXPECT_EQ(s.cell(1, 25, 1).attr, 135);
  EXPECT_EQ(s.cell(1, 25, 34).attr, 135);
  EXPECT_EQ(s.cell(1, 25, 35).attr, 7);
  EXPECT_EQ(s.cell(1, 1, 1).attr, 7);
}

// A context between pages is rounded to the nearest page, halves away from zero.
TEST_F(Help, ContextsBetweenPagesAreRounded) {
  struct Case {
    float context;
    float page;
  };
  for (const Case c : {Case{0.5f, 1}, Case{1.5f, 2}, Case{2.5f, 3}, Case{4.4f, 4}, Case{6.6f, 7}}) {
    SCOPED_TRACE(::testing::Message() << "helpContext " << c.context);
    const console::Screen rounded = pageShownFor(c.context);
    const console::Screen page = pageShownFor(c.page);
    EXPECT_EQ(screenText(rounded), screenText(page));
    EXPECT_NE(row(page, 25), padded("", 80));
  }
}

TEST_F(Help, ContextsWithoutAPageBlankTheScreenAndReturnAtOnce) {
  for (const float context : {-1.0f, -0.2f, 8.0f, 7.2f, 0.3f}) {
    SCOPED_TRACE(::testing::Message() << "helpContext " << context);
    ScriptedSession r{Routines::None};
    r.state.helpContext = shell::HelpContext{context};
    r.state.cursorRow = 3;
    r.state.cursorColumn = 4;
    r.console.setCursor(3, 4);
    r.console.writeText("menu");
    showHelp(r.session);  // no key is given: a pause would run out of keys
    EXPECT_TRUE(r.host.screens().empty());
    const console::Screen& s = r.console.screen();
    EXPECT_EQ(s.visiblePage, 0);
    EXPECT_EQ(row(s, 3), padded("   menu", 80));
    EXPECT_EQ(pageRow(s, 1, 1), padded("", 80));
  }
}

// Help from a hot-water question: the question's screen on page 0 comes back exactly as it
// was, with the cursor where the prompt left it; page 1 is left cleared.
TEST_F(Help, ReturnsToTheUnchangedScreenAndTheSavedCursor) {
  console::Console& con = rig.console;
  con.setCursor(25, 2);
  con.writeText(" -1 = help.   Units = American.");
  con.setCursor(3, 1);
  con.setColor(15, 0);
  con.writeText("  HOT WATER USAGE");
  con.setColor(7, 0);
  con.newLine();
  con.writeText("Number of showers per week          [      14.00 ] ");
  const console::Screen before = con.screen();
  rig.state.cursorRow = con.currentRow();
  rig.state.cursorColumn = con.currentColumn();
  ASSERT_EQ(rig.state.cursorColumn.value(), 52.0f);

  rig.state.helpContext = shell::HelpPage::HotWater;
  rig.host.addKeys("6");
  showHelp(rig.session);

  const console::Screen& s = con.screen();
  EXPECT_EQ(s.mode, ScreenMode::Text);
  EXPECT_EQ(s.activePage, 0);
  EXPECT_EQ(s.visiblePage, 0);
  EXPECT_EQ(s.pages[0], before.pages[0]);
  EXPECT_EQ(s.cursorRow, 4);
  EXPECT_EQ(s.cursorColumn, 52);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(pageRow(s, 1, r), padded("", 80)) << r;
  // The key that closed the page is read as an option, as at every pause.
  EXPECT_EQ(rig.state.pendingOption.value(), 6.0f);
}

TEST_F(Help, SavedPositionIsRoundedAndAnInvalidOneIsIllegalFunctionCall) {
  rig.state.helpContext = shell::HelpContext{-1};
  rig.state.cursorRow = 7.5f;
  rig.state.cursorColumn = 10.4f;
  showHelp(rig.session);
  EXPECT_EQ(rig.console.screen().cursorRow, 8);
  EXPECT_EQ(rig.console.screen().cursorColumn, 10);

  // Row 0 and column 0 are no more a place than row 26 or column 81.
  for (const auto& [row, column] : {std::pair{26.0f, 1.0f}, std::pair{0.0f, 0.0f},
                                    std::pair{1.0f, 0.0f}, std::pair{1.0f, 81.0f}}) {
    SCOPED_TRACE(::testing::Message() << "row " << row << ", column " << column);
    rig.state.cursorRow = row;
    rig.state.cursorColumn = column;
    EXPECT_EQ(console::errorOf([&] { showHelp(rig.session); }), 5);
  }
}

// F1 pressed while the page that F1 opened waits is held, and opens the page again right after
// it closes; the key that ends the second page ends it, and the interrupted wait goes on.
TEST_F(Help, F1DuringItsOwnPageIsServedAgainAfterItCloses) {
  rig.state.helpContext = shell::HelpPage::Investment;
  rig.console.setKeyHandler(console::EventKey::F1, [this] { showHelp(rig.session); });
  rig.console.keyOn(console::EventKey::F1);
  rig.host.addKeys("{F1}{F1}abz");
  const std::string got = rig.console.waitKey();
  EXPECT_EQ(got, "z");
  // The screens at which the five keys were taken: page 0, the first page twice (the held F1
  // and "a"), the page again ("b"), page 0 again ("z").
  ASSERT_EQ(rig.host.screens().size(), 5u);
  for (const std::size_t i : {1u, 2u, 3u}) {
    EXPECT_EQ(rig.host.screens()[i].visiblePage, 1) << i;
    EXPECT_EQ(
        row(rig.host.screens()[i], 1),
        padded("This option is used to calculate how long it would take for the money saved", 80))
        << i;
  }
  EXPECT_EQ(rig.host.screens()[4].visiblePage, 0);
  EXPECT_EQ(rig.state.pendingOption.value(), 0.0f);
}

// Page 6 is the R-value material picker on page 1; the R-value it builds is left in
// entryValue and no pause follows it.
TEST_F(Help, PageSixIsTheRValuePickerWithoutAPause) {
  shell::initializeRunState(rig.state);
  rig.state.helpContext = shell::HelpPage::RValuePicker;
  rig.state.entryValue = 5;
  rig.state.cursorRow = 4;
  rig.state.cursorColumn = 50;
  rig.host.addKeys("+=");
  showHelp(rig.session);

  ASSERT_EQ(rig.host.screens().size(), 2u);
  for (const console::Screen& w : rig.host.screens()) {
    EXPECT_EQ(w.visiblePage, 1);
    EXPECT_EQ(row(w, 25), padded("", 80));
  }
  EXPECT_EQ(rig.state.entryValue, rig.state.materialRValue[1]);
  const console::Screen& s = rig.console.screen();
  EXPECT_EQ(s.visiblePage, 0);
  EXPECT_EQ(s.cursorRow, 4);
  EXPECT_EQ(s.cursorColumn, 50);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(pageRow(s, 1, r), padded("", 80)) << r;
}

// F1 at the pause of a page opened by a -1 reply opens a second page at once. When that one
// closes, page 0 is shown while the first still waits; closing the first then clears page 0,
// the page now active.
TEST_F(Help, F1DuringAPageOpenedByAReplyNestsAndTheFirstClearsPageZero) {
  rig.state.helpContext = shell::HelpPage::BuildingLoad;
  rig.console.setKeyHandler(console::EventKey::F1, [this] { showHelp(rig.session); });
  rig.console.keyOn(console::EventKey::F1);
  rig.console.setCursor(3, 1);
  rig.console.writeText("question");
  rig.state.cursorRow = 3;
  rig.state.cursorColumn = 9;
  rig.host.addKeys("{F1}ab");
  showHelp(rig.session);

  ASSERT_EQ(rig.host.screens().size(), 3u);
  EXPECT_EQ(rig.host.screens()[0].visiblePage, 1);
  EXPECT_EQ(rig.host.screens()[1].visiblePage, 1);
  // The second page has closed: page 0 is back, the first page's pause still waiting.
  EXPECT_EQ(rig.host.screens()[2].visiblePage, 0);
  EXPECT_EQ(row(rig.host.screens()[2], 3), padded("question", 80));
  const console::Screen& s = rig.console.screen();
  EXPECT_EQ(s.visiblePage, 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(s, r), padded("", 80)) << r;
  EXPECT_EQ(s.cursorRow, 3);
  EXPECT_EQ(s.cursorColumn, 9);
}

}  // namespace
}  // namespace hestiva::help
