// Start-up order, the flags of the main menu and the general error trap, on a session whose
// routines the tests supply.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/basic_error.h"
#include "hosts/script/script_host.h"
#include "shell/shell.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"

namespace hestiva::testing {
namespace {

using console::BasicError;
using console::KeyState;
using console::Single;

// Hestiva from start-up on a bare session, with the routines the test puts in.
ProgramRun runBare(const std::string& keys, const std::function<void(shell::Session&)>& prepare,
                   std::optional<std::string> initialValues = defaultInitialValues()) {
  return runWholeProgram({.initialValues = std::move(initialValues),
                          .welcomeKey = "",
                          .keys = keys,
                          .routines = Routines::None,
                          .prepare = prepare});
}

TEST(StartUpOrder, StepsAndTheValuesEachStepSees) {
  std::vector<std::string> calls;
  const ProgramRun run = runBare(
      "{F6} ",
      [&](shell::Session& session) {
        session.showWelcome = [&](shell::Session& s) {
          // The initial values are read and the keys set up before the welcome screen.
          EXPECT_EQ(s.state.fuelEscalation, Single(13));
          EXPECT_EQ(s.console.keyState(console::EventKey::F1), KeyState::On);
          calls.push_back("welcome");
          s.console.setScreenMode(1);
          s.console.setWidth(80);  // the 640-dot screen, as the welcome screen leaves it
          s.console.waitKey();
        };
        session.loadElementFile = [&](shell::Session& s) {
          EXPECT_EQ(s.state.dataFileName, "HOUSE.DAT");
          // Back on the text screen, page 0.
          EXPECT_EQ(s.console.screen().mode, console::ScreenMode::Text);
          EXPECT_EQ(s.console.screen().width, 80);
          EXPECT_EQ(s.console.screen().visiblePage, 0);
          calls.push_back("load");
        };
        session.basementTables = [&](shell::Session& s) {
          // F6 during the welcome screen is overridden before the ground tables are filled.
          EXPECT_EQ(s.state.unitSystem, Single(1));
          calls.push_back("basement");
        };
      },
      initialValuesWith({{27, " 13                'Annual fuel escalation rate"}}));
  EXPECT_EQ(run.end, ProgramRun::End::KeysRanOut);
  EXPECT_EQ(calls, (std::vector<std::string>{"welcome", "load", "basement"}));
  EXPECT_EQ(run.state.pendingOption, Single(-1));
  EXPECT_EQ(row(run.lastScreen(), 25).substr(0, 32), "  -1 = help.   Units = American.");
}

TEST(StartUpOrder, FunctionKeysAsTheMenuWaits) {
  using console::EventKey;
  bool waited = false;
  const auto atTheMenu = [&](shell::Session& s) {
    waited = true;
    for (const EventKey key :
         {EventKey::F1, EventKey::F2, EventKey::F3, EventKey::F5, EventKey::F6})
      EXPECT_EQ(s.console.keyState(key), KeyState::On) << console::number(key);
    for (const EventKey key :
         {EventKey::F4, EventKey::F7, EventKey::F8, EventKey::F9, EventKey::F10, EventKey::CursorUp,
          EventKey::CursorLeft, EventKey::CursorRight, EventKey::CursorDown})
      EXPECT_EQ(s.console.keyState(key), KeyState::Off) << console::number(key);
    EXPECT_FALSE(s.console.keyLabelsShown());
  };
  const ProgramRun run =
      runWholeProgram({.welcomeKey = "", .routines = Routines::None, .whenKeysRunOut = atTheMenu});
  EXPECT_EQ(run.end, ProgramRun::End::KeysRanOut);
  EXPECT_TRUE(waited);
}

TEST(StartUpOrder, AFailureBeforeTheTrapLeavesTheProgram) {
  const ProgramRun run = runBare(
      "", [](shell::Session& s) { s.showWelcome = [](shell::Session&) { throw BasicError{6}; }; });
  EXPECT_EQ(run.end, ProgramRun::End::Stopped);
  EXPECT_EQ(run.stopMessage, "Overflow");  // the text of error 6
}

TEST(StartUpOrder, AFailureInTheGroundTablesIsCaughtByTheGeneralTrap) {
  const ProgramRun run = runBare("x", [](shell::Session& s) {
    s.basementTables = [](shell::Session&) { throw BasicError{9}; };
  });
  EXPECT_EQ(run.end, ProgramRun::End::KeysRanOut);
  EXPECT_EQ(row(run.presented[0].screen, 25),
            padded(" ***** Error number  9  detected. Press any key for Main Menu."));
  EXPECT_EQ(row(run.lastScreen(), 22).substr(29, 20), " Choose an option:  ");
}

TEST(MenuFlags, F2AndF3AtTheMenuHoldForTheOptionAndTheNextPassClearsThem) {
  std::vector<std::pair<std::int16_t, std::int16_t>> seen;
  const ProgramRun run = runBare("{F2}{F3}11", [&](shell::Session& session) {
    session.options[1] = [&](shell::Session& s) {
      seen.push_back({s.state.mainMenuRequested, s.state.skipInputRequested});
      EXPECT_EQ(s.state.helpContext, shell::HelpPage::General);
      EXPECT_EQ(s.state.modeTitle, "MAIN MENU");
      EXPECT_EQ(s.state.pendingOption, Single(-1));
    };
  });
  EXPECT_EQ(run.end, ProgramRun::End::KeysRanOut);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(shell::TRUE_FLAG, shell::TRUE_FLAG));
  EXPECT_EQ(seen[1], std::make_pair(shell::FALSE_FLAG, shell::FALSE_FLAG));
}

TEST(MenuFlags, AnOptionNumberLeftByAnOptionStartsItWithoutTheMenu) {
  std::vector<int> started;
  const ProgramRun run = runBare("1", [&](shell::Session& session) {
    for (int option : {1, 2, 3}) {
      session.options[static_cast<std::size_t>(option)] = [&, option](shell::Session& s) {
        started.push_back(option);
        if (option == 1) s.state.pendingOption = 3;
        if (option == 3) s.state.pendingOption = 10;  // above 9: starts nothing
      };
    }
  });
  EXPECT_EQ(run.end, ProgramRun::End::KeysRanOut);
  EXPECT_EQ(started, (std::vector<int>{1, 3}));
  // A number above 9 is not a keystroke: the menu is drawn without a beep, and the next key
  // replaces the number.
  EXPECT_EQ(run.plainBeeps(), 0u);
  EXPECT_EQ(run.state.pendingOption, Single(10));
  // The menu was presented twice: before the 1, and after option 3.
  EXPECT_EQ(run.presented.size(), 2u);
}

// Hestiva on a bare session whose option 1 is the routine given, on the keys.
ProgramRun runWithOption1(const std::string& keys, const shell::Routine& option1) {
  const ProgramRun run = runBare(keys, [&](shell::Session& s) { s.options[1] = option1; });
  EXPECT_EQ(run.end, ProgramRun::End::KeysRanOut);
  return run;
}

TEST(ErrorRecoveryTest, ErrorLineInTheColourInForceAndTheScroll) {
  const ProgramRun run = runWithOption1("1", [](shell::Session& s) {
    s.console.writeText("first row");
    s.console.newLine();
    s.console.writeText("second row");
    s.console.setColor(15);
    throw BasicError{11};
  });
  const console::Screen& screen = run.lastScreen();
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

TEST(ErrorRecoveryTest, NoHandlerRunsUntilTheProgramHasResumed) {
  const ProgramRun run = runWithOption1("1{F6}x", [](shell::Session&) { throw BasicError{6}; });
  const std::vector<PresentedScreen>& presented = run.presented;
  ASSERT_EQ(presented.size(), 4u);  // the menu, the error line, the error line again, the menu
  const std::string errorLine =
      padded(" ***** Error number  6  detected. Press any key for Main Menu.");
  EXPECT_EQ(row(presented[1].screen, 25), errorLine);
  EXPECT_EQ(row(presented[2].screen, 25), errorLine);  // F6 only recorded
  EXPECT_EQ(row(presented[3].screen, 25).substr(0, 32), "  -1 = help.   Units = Metric.  ");
  EXPECT_EQ(run.state.unitSystem, Single(2));
}

TEST(ErrorRecoveryTest, OnAGraphicsScreenTheLineIsWrittenOnTheTextScreen) {
  const ProgramRun run = runWithOption1("1", [](shell::Session& s) {
    s.console.setScreenMode(1);
    s.console.drawLine(console::Point{0, 0}, console::Point{100, 100});
    throw BasicError{5};
  });
  const console::Screen& screen = run.lastScreen();
  EXPECT_EQ(screen.mode, console::ScreenMode::Text);
  EXPECT_EQ(screen.width, 80);
  EXPECT_EQ(screen.activePage, 0);
  EXPECT_EQ(screen.visiblePage, 0);
  EXPECT_EQ(row(screen, 25),
            padded(" ***** Error number  5  detected. Press any key for Main Menu."));
}

TEST(ErrorRecoveryTest, OnTheHelpPageTheLineIsWrittenOnPageZero) {
  // An error inside the R-value picker comes while help page 1 is the page in use. The line goes
  // to page 0 (under it, the question screen) so that the menu is drawn on page 0 again and a
  // later help page does not uncover a stale screen.
  const ProgramRun run = runWithOption1("1", [](shell::Session& s) {
    s.console.writeText("QUESTION");
    s.console.setScreenMode(0, 0, 1, 1);
    s.console.writeText("PICKER");
    throw BasicError{6};
  });
  const console::Screen& screen = run.lastScreen();
  EXPECT_EQ(screen.activePage, 0);
  EXPECT_EQ(screen.visiblePage, 0);
  EXPECT_EQ(row(screen, 25),
            padded(" ***** Error number  6  detected. Press any key for Main Menu."));
  // The page shown is page 0 with the error line, not the picker's page.
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(row(screen, r).find("PICKER"), std::string::npos) << r;
  }
}

TEST(ErrorRecoveryTest, TheOptionNumberInForceIsKept) {
  std::vector<int> started;
  // The 5 that dismisses the error line is thrown away; option 2 starts without the menu.
  const ProgramRun run = runBare("15", [&](shell::Session& session) {
    session.options[1] = [&](shell::Session& s) {
      started.push_back(1);
      s.state.pendingOption = 2;
      throw BasicError{11};
    };
    session.options[2] = [&](shell::Session&) { started.push_back(2); };
  });
  EXPECT_EQ(run.end, ProgramRun::End::KeysRanOut);
  EXPECT_EQ(started, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace hestiva::testing
