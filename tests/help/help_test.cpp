#include "help/help.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/basic_error.h"
#include "shell/run_state.h"
#include "tests/charts/screen_support.h"

namespace hestiva::help {
namespace {

using console::ScreenMode;
using namespace hestiva::testing_support;

// The texts of the pages, line by line, as the user sees them.
// clang-format off
const std::vector<std::string> kGeneralPage = {
    "This program calculates a variety of heat and solar-related items that may be",
    "used for design or home improvement purposes. Among the functions provided:",
    "",
    "   1.) Calculate the number of BTUs used and the cost of heating water for",
    "       household purposes.",
    "   2.) Calculate the number of BTUs per square ft.-hour striking a solar",
    "       collector at a user defined location.",
    "   3.) Calculate the heating and cooling load (BTUs used) for a user defined",
    "       structure (usually a house).",
    "   4.) Calculate the payback period for a home improvement investment.",
    "   5.) Calculate solar collector size (ft^2) for hot water usage or heat load.",
    "",
    "This program is menu and response driven. A menu is used to select the",
    "function desired and then questions are asked to request the needed information.",
    "If there are default values due to previous responses or file input, they",
    "will be displayed in square brackets '[..]' following the request and may",
    "be accepted by simply pressing the 'ENTER' key.",
    "",
};
const std::vector<std::string> kGeneralNote = {
    "Note : As with any engineering model, simplifying assumptions have been made.",
    "Therefore, the results are approximations and must be interpreted with care.",
    "The intended use of this program is for comparing strategies.",
};
const std::vector<std::string> kHotWaterPage = {
    "",
    "This mode is used to calculate the yearly hot water usage and cost",
    "based on the hot water usage habits of your family.",
    "",
    "Simply answer each query with the estimated number of times each",
    "week that hot water is used for the purpose indicated. The program",
    "will then total up the gallons used for the week, multipy by 52 to",
    "get a yearly total (since the hot water usage should be fairly constant",
    "week to week), and calculate the yearly BTU usage and dollar cost",
    "using a cost factor which depends on the fuel type (gas, oil, or",
    "electricity) and the dollar cost per unit.",
    "",
    "The dollar cost per unit is typically as follows:",
    "",
    "    Electricity  -  $0.070/KWHR",
    "    Gas          -  $0.590/therm",
    "    Oil          -  $1.200/gal.",
    "    Propane      -  $0.500/gal.",
    "",
    "The inlet temperature is the water temperature entering your water heater.",
    "This depends on your location and the season of the year; among other things.",
    "The outlet temperature is the water temperature coming out of the heater.",
    "This is controlled by the thermostat on the water heater and is usually",
    "set to about 140 degrees by the manufacturer or installer.",
};
const std::vector<std::string> kSolarPage = {
    "This mode is used to calculate the amount of heat (BTUs) collected",
    "on a solar flat plate collector per hour-ft^2. The calculations",
    "depend on your latitude, the tilt angle of the collector (see below),",
    "and the angle from true south.",
    "",
    "It is used in conjunction with the hot water usage mode and the ",
    "yearly heating load to determine the size of solar panel collector",
    "area needed. This is a 3 step process:",
    "",
    "    Step 1 - Run either the hot water mode or the yearly heating",
    "              load mode to get BTUs needed.",
    "    Step 2 - Run this mode to calculate the solar radiation",
    "              hitting a collector.",
    "    Step 3 - Run the collector sizing mode to calculate ft^2.",
    "",
};
const std::vector<std::string> kInvestmentPage = {
    "This option is used to calculate how long it would take for the money saved",
    "on energy costs due to an improvement to pay for the capital invested on the",
    "improvement. It takes into account the income that would be derived from",
    "investing the capital in savings, stocks, etc., the escalation of fuel costs,",
    "and the general inflation rate. The following input is needed:",
    "",
    "  a) The current general inflation rate (such as 5.5%)",
    "  b) The yield that could be attained if the capital were invested in other",
    "      investments such as savings, stocks, T-bills, etc.",
    "  c) The current rate at which fuel costs are going up each year.",
    "  d) The amount invested in the energy-saving improvement.",
    "  e) The amount of energy saved as calculated by using option 1 or 3.",
    "  f) The cost of fuel to provide one million Btus for heating purposes.",
    "  g) The amount of energy saved for cooling purposes.",
    "  h) The cost of fuel to provide one million Btus for cooling purposes.",
    "",
    "",
    "After providing all the above inputs when requested, the program will",
    "calculate the present value of the energy savings, the present value of",
    "the capital if you had invested it instead, and the net savings due to the",
    "energy-saving improvement.",
};
const std::vector<std::string> kBuildingLoadPage = {
    "This mode is used to calculate the amount of energy needed to heat or cool",
    "a building (usually a house) defined by the user. After inputting a number",
    "of loading and weather related factors, the user inputs the area and",
    "R-value for each of the different kinds of building surfaces (i.e., walls,",
    "roof/ceiling, doors, windows, etc). When inputting the R-values, a -1 will",
    "provide a list of materials from which to choose. Simply move the hi-lite",
    "to the material desired using the cursor keys and press the '+' key. If you",
    "made a mistake, use the '-' key to subtract out the R-value. If the thickness",
    "is not sufficient for your needs, use the '*' to multiply the given R-value",
    "by the necessary number to get the R-value needed. To provide a known R-value",
    "for a material not listed, use the '?' key. It will ask for a value to be",
    "entered. When all materials and/or R-values have been chosen and entered,",
    "use the '=' key to accept the accumulated R-value.",
    "",
    " The items needed for this option are as follows:",
    "  a) The number of times that all of the air in the building is replaced",
    "      with new air from outside (air changes per hour).",
    "  b) The total capacity of all fans in the building (CPM)",
    "  c) The number of minutes per day that the fans run.",
    "  d) The number of heating degree-days for your area (available from a",
    "      number of solar energy books).",
    "  e) The number of cooling degree-days for your area.",
    "  f) The total volume of the building being defined (ft^3).",
};
const std::vector<std::string> kCollectorSizingPage = {
    "",
    "This option can be used to calculate the number of square feet of a flat",
    "plate solar collector needed to produce the BTUs calculated in either the",
    "'Weekly hot water usage' or the 'Heat loss from a building' options.",
    "",
    "One or both of the above mentioned options and the 'Solar flux striking",
    "solar collector' option MUST have been previously run in order for the",
    "necessary values to be available.",
    "",
    "The efficiency is dependent on the solar collector panel being evaluated.",
    "You should be able to get it from the manufacturers literature. If not,",
    "a value in the range of 0.65 to 0.80 should be a fairly good guess.",
    "",
    "Use the 'Hot water(W)' choice to calculate the area needed for a solar",
    "hot water preheater based on usage information calculated in Option 1.",
    "",
    "Use the 'yearly Heat load(H)' choice to calculate the area needed for heating",
    "your building based on information calculated in Option 3.",
    "",
    "Worst case applies to either choice, and calculates the area for",
    "the month with the least amount of sunshine. Average case calculates the",
    "area for the average amount of heat collected by the collectors.",
};
const std::vector<std::string> kAngleDiagramRows = {  // rows 18 to 23
    "              /                                     \\      ^ True south",
    "   Collector /                              Azimuth  \\     |",
    "      |     /                                    |    \\    |",
    "      ---->/      Tilt angle.                    ----->\\   |",
    "          /                                      _______\\__|_________",
    "      ___/_____________Horizontal                |       House      |",
};
// clang-format on

const std::string kPause = "     When ready, hit any key.     ";

// Rows 1 to 24 of each page as shown at its pause.
std::vector<std::string> expectedRows(int page) {
  std::vector<std::string> rows;
  auto add = [&rows](const std::vector<std::string>& lines) {
    rows.insert(rows.end(), lines.begin(), lines.end());
  };
  switch (page) {
    case 0:
      add(kGeneralPage);
      // The 80-character line 14 already moved the cursor on: its line end leaves row 15 empty.
      rows.insert(rows.begin() + 14, "");
      add(kGeneralNote);  // from row 20
      break;
    case 1:
      break;
    case 2:
      // 24 lines: the last line end scrolls the page up by one, the first (empty) line is gone.
      add(kHotWaterPage);
      rows.erase(rows.begin());
      break;
    case 3:
      add(kSolarPage);
      rows.resize(17);
      add(kAngleDiagramRows);
      break;
    case 4:
      add(kInvestmentPage);
      break;
    case 5:
      add(kBuildingLoadPage);
      break;
    case 7:
      add(kCollectorSizingPage);
      break;
    default:
      ADD_FAILURE() << "no page " << page;
  }
  rows.resize(24);
  return rows;
}

struct Help : ::testing::Test {
  Rig rig;
  void SetUp() override {
    rig.state.cursorRow = 1;
    rig.state.cursorColumn = 1;
  }
};

TEST_F(Help, EveryPageRowByRow) {
  struct Case {
    float context;
    int page;
  };
  // The context is rounded to the nearest page, halves away from zero.
  for (const Case c :
       {Case{0.0f, 0}, Case{1.0f, 1}, Case{2.0f, 2}, Case{3.0f, 3}, Case{4.0f, 4}, Case{5.0f, 5},
        Case{7.0f, 7}, Case{0.5f, 1}, Case{1.5f, 2}, Case{4.4f, 4}, Case{6.6f, 7}}) {
    SCOPED_TRACE(::testing::Message() << "helpContext " << c.context);
    Rig r;
    r.state.helpContext = c.context;
    r.state.cursorRow = 1;
    r.state.cursorColumn = 1;
    r.host.type({key('x')});
    showHelp(r.session);

    ASSERT_EQ(r.host.waits.size(), 1u);
    const console::Screen& s = r.host.waits[0];
    EXPECT_EQ(s.mode, ScreenMode::Text);
    EXPECT_EQ(s.activePage, 1);
    EXPECT_EQ(s.visiblePage, 1);
    const std::vector<std::string> rows = expectedRows(c.page);
    for (int row = 1; row <= 24; ++row) {
      EXPECT_EQ(visibleRow(s, row), padded(rows[static_cast<std::size_t>(row - 1)], 80))
          << "row " << row;
    }
    EXPECT_EQ(visibleRow(s, 25), padded(kPause, 80));
    EXPECT_EQ(s.cell(1, 25, 1).attr, 135);
    EXPECT_EQ(s.cell(1, 25, 34).attr, 135);
    EXPECT_EQ(s.cell(1, 25, 35).attr, 7);
    EXPECT_EQ(s.cell(1, 1, 1).attr, 7);
  }
}

TEST_F(Help, ContextsWithoutAPageBlankTheScreenAndReturnAtOnce) {
  for (const float context : {-1.0f, -0.2f, 8.0f, 7.2f, 0.3f}) {
    SCOPED_TRACE(::testing::Message() << "helpContext " << context);
    Rig r;
    r.state.helpContext = context;
    r.state.cursorRow = 3;
    r.state.cursorColumn = 4;
    r.console.setCursor(3, 4);
    r.console.writeText("menu");
    showHelp(r.session);  // no key is given: a pause would run out of keys
    EXPECT_TRUE(r.host.waits.empty());
    const console::Screen& s = r.console.screen();
    EXPECT_EQ(s.visiblePage, 0);
    EXPECT_EQ(visibleRow(s, 3), padded("   menu", 80));
    EXPECT_EQ(rowText(s, 1, 1), padded("", 80));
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

  rig.state.helpContext = 2;
  rig.host.type({key('6')});
  showHelp(rig.session);

  const console::Screen& s = con.screen();
  EXPECT_EQ(s.mode, ScreenMode::Text);
  EXPECT_EQ(s.activePage, 0);
  EXPECT_EQ(s.visiblePage, 0);
  EXPECT_EQ(s.pages[0], before.pages[0]);
  EXPECT_EQ(s.cursorRow, 4);
  EXPECT_EQ(s.cursorColumn, 52);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(s, 1, row), padded("", 80)) << row;
  // The key that closed the page is read as an option, as at every pause.
  EXPECT_EQ(rig.state.pendingOption.value(), 6.0f);
}

TEST_F(Help, SavedPositionIsRoundedAndAnInvalidOneIsIllegalFunctionCall) {
  rig.state.helpContext = -1;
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
    try {
      showHelp(rig.session);
      ADD_FAILURE() << "no error";
    } catch (const console::BasicError& e) {
      EXPECT_EQ(e.number, 5);
    }
  }
}

// F1 pressed while the page that F1 opened waits is held, and opens the page again right after
// it closes; the key that ends the second page ends it, and the interrupted wait goes on.
TEST_F(Help, F1DuringItsOwnPageIsServedAgainAfterItCloses) {
  rig.state.helpContext = 4;
  rig.console.setKeyHandler(console::EventKey::F1, [this] { showHelp(rig.session); });
  rig.console.keyOn(console::EventKey::F1);
  rig.host.type({f1(), f1(), key('a'), key('b'), key('z')});
  const std::string got = rig.console.waitKey();
  EXPECT_EQ(got, "z");
  // The screens at which the five keys were taken: page 0, the first page twice (the held F1
  // and "a"), the page again ("b"), page 0 again ("z").
  ASSERT_EQ(rig.host.waits.size(), 5u);
  for (const std::size_t i : {1u, 2u, 3u}) {
    EXPECT_EQ(rig.host.waits[i].visiblePage, 1) << i;
    EXPECT_EQ(visibleRow(rig.host.waits[i], 1), padded(kInvestmentPage[0], 80)) << i;
  }
  EXPECT_EQ(rig.host.waits[4].visiblePage, 0);
  EXPECT_EQ(rig.state.pendingOption.value(), 0.0f);
}

// Page 6 is the R-value material picker on page 1; the R-value it builds is left in
// entryValue and no pause follows it.
TEST_F(Help, PageSixIsTheRValuePickerWithoutAPause) {
  shell::initializeRunState(rig.state);
  rig.state.helpContext = 6;
  rig.state.entryValue = 5;
  rig.state.cursorRow = 4;
  rig.state.cursorColumn = 50;
  rig.host.typeText("+=");
  showHelp(rig.session);

  ASSERT_EQ(rig.host.waits.size(), 2u);
  for (const console::Screen& w : rig.host.waits) {
    EXPECT_EQ(w.visiblePage, 1);
    EXPECT_EQ(visibleRow(w, 25), padded("", 80));
  }
  EXPECT_EQ(rig.state.entryValue, rig.state.materialRValue[1]);
  const console::Screen& s = rig.console.screen();
  EXPECT_EQ(s.visiblePage, 0);
  EXPECT_EQ(s.cursorRow, 4);
  EXPECT_EQ(s.cursorColumn, 50);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(s, 1, row), padded("", 80)) << row;
}

// F1 at the pause of a page opened by a -1 reply opens a second page at once. When that one
// closes, page 0 is shown while the first still waits; closing the first then clears page 0,
// the page now active.
TEST_F(Help, F1DuringAPageOpenedByAReplyNestsAndTheFirstClearsPageZero) {
  rig.state.helpContext = 5;
  rig.console.setKeyHandler(console::EventKey::F1, [this] { showHelp(rig.session); });
  rig.console.keyOn(console::EventKey::F1);
  rig.console.setCursor(3, 1);
  rig.console.writeText("question");
  rig.state.cursorRow = 3;
  rig.state.cursorColumn = 9;
  rig.host.type({f1(), key('a'), key('b')});
  showHelp(rig.session);

  ASSERT_EQ(rig.host.waits.size(), 3u);
  EXPECT_EQ(rig.host.waits[0].visiblePage, 1);
  EXPECT_EQ(rig.host.waits[1].visiblePage, 1);
  // The second page has closed: page 0 is back, the first page's pause still waiting.
  EXPECT_EQ(rig.host.waits[2].visiblePage, 0);
  EXPECT_EQ(visibleRow(rig.host.waits[2], 3), padded("question", 80));
  const console::Screen& s = rig.console.screen();
  EXPECT_EQ(s.visiblePage, 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(visibleRow(s, row), padded("", 80)) << row;
  EXPECT_EQ(s.cursorRow, 3);
  EXPECT_EQ(s.cursorColumn, 9);
}

}  // namespace
}  // namespace hestiva::help
