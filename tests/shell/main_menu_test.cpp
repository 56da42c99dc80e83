// Start-up order, the flags of the main menu and the general error trap, on a session whose
// routines the tests supply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/basic_error.h"
#include "hosts/script/script_host.h"
#include "shell/shell.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_session.h"

namespace hestiva::testing {
namespace {

using console::BasicError;
using console::KeyState;
using console::Single;

TEST(StartUpOrder, StepsAndTheValuesEachStepSees) {
  ScriptedSession rig{Routines::None};
  rig.files.put("INITVAL.DFV",
                initialValuesWith({{27, " 13                'Annual fuel escalation rate"}}));
  std::vector<std::string> calls;
  rig.session.showWelcome = [&](shell::Session& s) {
    // The initial values are read and the keys set up before the welcome screen.
    EXPECT_EQ(s.state.fuelEscalation, Single(13));
    EXPECT_EQ(s.console.keyState(console::EventKey::F1), KeyState::On);
    calls.push_back("welcome");
    s.console.setScreenMode(1);
    s.console.setWidth(80);  // the 640-dot screen, as the welcome screen leaves it
    s.console.waitKey();
  };
  rig.session.loadElementFile = [&](shell::Session& s) {
    EXPECT_EQ(s.state.dataFileName, "HOUSE.DAT");
    // Back on the text screen, page 0.
    EXPECT_EQ(s.console.screen().mode, console::ScreenMode::Text);
    EXPECT_EQ(s.console.screen().width, 80);
    EXPECT_EQ(s.console.screen().visiblePage, 0);
    calls.push_back("load");
  };
  rig.session.basementTables = [&](shell::Session& s) {
    // F6 during the welcome screen is overridden before the ground tables are filled.
    EXPECT_EQ(s.state.unitSystem, Single(1));
    calls.push_back("basement");
  };
  EXPECT_FALSE(rig.runProgram("{F6} "));
  EXPECT_EQ(calls, (std::vector<std::string>{"welcome", "load", "basement"}));
  EXPECT_EQ(rig.state.pendingOption, Single(-1));
  EXPECT_EQ(row(rig.lastFrame(), 25).substr(0, 32), "  -1 = help.   Units = American.");
}

TEST(StartUpOrder, FunctionKeysAsTheMenuWaits) {
  ScriptedSession rig{Routines::None};
  EXPECT_FALSE(rig.runProgram(""));
  using console::EventKey;
  for (const EventKey key : {EventKey::F1, EventKey::F2, EventKey::F3, EventKey::F5, EventKey::F6})
    EXPECT_EQ(rig.console.keyState(key), KeyState::On) << console::number(key);
  for (const EventKey key :
       {EventKey::F4, EventKey::F7, EventKey::F8, EventKey::F9, EventKey::F10, EventKey::CursorUp,
        EventKey::CursorLeft, EventKey::CursorRight, EventKey::CursorDown})
    EXPECT_EQ(rig.console.keyState(key), KeyState::Off) << console::number(key);
  EXPECT_FALSE(rig.console.keyLabelsShown());
}

TEST(StartUpOrder, AFailureBeforeTheTrapLeavesTheProgram) {
  ScriptedSession rig{Routines::None};
  rig.session.showWelcome = [](shell::Session&) { throw BasicError{6}; };
  try {
    rig.runProgram("");
    ADD_FAILURE() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 6);
  }
}

TEST(StartUpOrder, AFailureInTheGroundTablesIsCaughtByTheGeneralTrap) {
  ScriptedSession rig{Routines::None};
  rig.session.basementTables = [](shell::Session&) { throw BasicError{9}; };
  EXPECT_FALSE(rig.runProgram("x"));
  EXPECT_EQ(row(rig.host.frames()[0].screen, 25),
            padded(" ***** Error number  9  detected. Press any key for Main Menu."));
  EXPECT_EQ(row(rig.lastFrame(), 22).substr(29, 20), " Choose an option:  ");
}

TEST(MenuFlags, F2AndF3AtTheMenuHoldForTheOptionAndTheNextPassClearsThem) {
  ScriptedSession rig{Routines::None};
  std::vector<std::pair<std::int16_t, std::int16_t>> seen;
  rig.session.options[1] = [&](shell::Session& s) {
    seen.push_back({s.state.mainMenuRequested, s.state.skipInputRequested});
    EXPECT_EQ(s.state.helpContext, Single(0));
    EXPECT_EQ(s.state.modeTitle, "MAIN MENU");
    EXPECT_EQ(s.state.pendingOption, Single(-1));
  };
  EXPECT_FALSE(rig.runProgram("{F2}{F3}11"));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(shell::TRUE_FLAG, shell::TRUE_FLAG));
  EXPECT_EQ(seen[1], std::make_pair(shell::FALSE_FLAG, shell::FALSE_FLAG));
}

TEST(MenuFlags, AnOptionNumberLeftByAnOptionStartsItWithoutTheMenu) {
  ScriptedSession rig{Routines::None};
  std::vector<int> started;
  for (int option : {1, 2, 3}) {
    rig.session.options[static_cast<std::size_t>(option)] = [&, option](shell::Session& s) {
      started.push_back(option);
      if (option == 1) s.state.pendingOption = 3;
      if (option == 3) s.state.pendingOption = 10;  // above 9: starts nothing
    };
  }
  EXPECT_FALSE(rig.runProgram("1"));
  EXPECT_EQ(started, (std::vector<int>{1, 3}));
  // A number above 9 is not a keystroke: the menu is drawn without a beep, and the next key
  // replaces the number.
  EXPECT_EQ(rig.plainBeeps(), 0u);
  EXPECT_EQ(rig.state.pendingOption, Single(10));
  // The menu was presented twice: before the 1, and after option 3.
  EXPECT_EQ(rig.host.frames().size(), 2u);
}

class ErrorRecoveryTest : public ::testing::Test {
 protected:
  ScriptedSession rig{Routines::None};
};

TEST_F(ErrorRecoveryTest, ErrorLineInTheColourInForceAndTheScroll) {
  rig.session.options[1] = [](shell::Session& s) {
    s.console.writeText("first row");
    s.console.newLine();
    s.console.writeText("second row");
    s.console.setColor(15);
    throw BasicError{11};
  };
  EXPECT_FALSE(rig.runProgram("1"));
  const console::Screen& screen = rig.lastFrame();
  EXPECT_EQ(row(screen, 25),
            padded(" ***** Error number  11  detected. Press any key for Main Menu."));
  // The 68 blanks and the line are written in colour 15, the rest of the row keeps its own.
  for (int c = 1; c <= 68; ++c) EXPECT_EQ(testing::attr(screen, 25, c), 15) << c;
  // The line end on row 25 scrolled rows 1 to 24 up by one.
  EXPECT_EQ(row(screen, 1), padded("second row"));
  EXPECT_EQ(row(screen, 24), padded(""));
  EXPECT_EQ(screen.cursorRow, 24);
  EXPECT_EQ(screen.cursorColumn, 1);
}

TEST_F(ErrorRecoveryTest, NoHandlerRunsUntilTheProgramHasResumed) {
  rig.session.options[1] = [](shell::Session&) { throw BasicError{6}; };
  EXPECT_FALSE(rig.runProgram("1{F6}x"));
  const std::vector<Frame>& frames = rig.host.frames();
  ASSERT_EQ(frames.size(), 4u);  // the menu, the error line, the error line again, the menu
  const std::string errorLine =
      padded(" ***** Error number  6  detected. Press any key for Main Menu.");
  EXPECT_EQ(row(frames[1].screen, 25), errorLine);
  EXPECT_EQ(row(frames[2].screen, 25), errorLine);  // F6 only recorded
  EXPECT_EQ(row(frames[3].screen, 25).substr(0, 32), "  -1 = help.   Units = Metric.  ");
  EXPECT_EQ(rig.state.unitSystem, Single(2));
}

TEST_F(ErrorRecoveryTest, OnAGraphicsScreenTheLineIsWrittenOnTheTextScreen) {
  rig.session.options[1] = [](shell::Session& s) {
    s.console.setScreenMode(1);
    s.console.drawLine(console::Point{0, 0}, console::Point{100, 100});
    throw BasicError{5};
  };
  EXPECT_FALSE(rig.runProgram("1"));
  const console::Screen& screen = rig.lastFrame();
  EXPECT_EQ(screen.mode, console::ScreenMode::Text);
  EXPECT_EQ(screen.width, 80);
  EXPECT_EQ(screen.activePage, 0);
  EXPECT_EQ(screen.visiblePage, 0);
  EXPECT_EQ(row(screen, 25),
            padded(" ***** Error number  5  detected. Press any key for Main Menu."));
}

TEST_F(ErrorRecoveryTest, OnTheHelpPageTheLineIsWrittenOnPageZero) {
  // An error inside the R-value picker comes while help page 1 is the page in use. The line goes
  // to page 0 (under it, the question screen) so that the menu is drawn on page 0 again and a
  // later help page does not uncover a stale screen.
  rig.session.options[1] = [](shell::Session& s) {
    s.console.writeText("QUESTION");
    s.console.setScreenMode(0, 0, 1, 1);
    s.console.writeText("PICKER");
    throw BasicError{6};
  };
  EXPECT_FALSE(rig.runProgram("1"));
  const console::Screen& screen = rig.lastFrame();
  EXPECT_EQ(screen.activePage, 0);
  EXPECT_EQ(screen.visiblePage, 0);
  EXPECT_EQ(row(screen, 25),
            padded(" ***** Error number  6  detected. Press any key for Main Menu."));
  // The page shown is page 0 with the error line, not the picker's page.
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(row(screen, r).find("PICKER"), std::string::npos) << r;
  }
}

TEST_F(ErrorRecoveryTest, TheOptionNumberInForceIsKept) {
  std::vector<int> started;
  rig.session.options[1] = [&](shell::Session& s) {
    started.push_back(1);
    s.state.pendingOption = 2;
    throw BasicError{11};
  };
  rig.session.options[2] = [&](shell::Session&) { started.push_back(2); };
  // The 5 that dismisses the error line is thrown away; option 2 starts without the menu.
  EXPECT_FALSE(rig.runProgram("15"));
  EXPECT_EQ(started, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace hestiva::testing
