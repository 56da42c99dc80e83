/*
 * Draws one screen of help text, or runs the R-value picker in its place, and then gives the
 * display back. The texts are constant tables, and control runs from showHelp through drawPage to
 * writeLines, with generalPage and solarPage handling the two pages that also place text at fixed
 * positions. The helpers write wherever the cursor and active page stand, so showHelp has to
 * select and clear page 1 before drawPage runs. The bool from drawPage decides whether there is a
 * pause for a key. The run state supplies both the choice of page and the cursor position used at
 * the end.
 */
#include "help/help.h"

#include <optional>
#include <span>
#include <string_view>

#include "building/picker.h"
#include "shell/help_context.h"
#include "shell/shell.h"

namespace hestiva::help {

namespace {

// The help pages, one entry per line; each line is written followed by a line end, an empty
// entry is a line end alone. The texts are the program's user documentation, kept exactly as
// they are shown (trailing space and the 80-character line included).
// clang-format off
constexpr std::string_view kGeneralPage[] = {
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
// Kept apart from the page above because generalPage moves the cursor to a fixed row between the
// two.
constexpr std::string_view kGeneralNote[] = {
    "Note : As with any engineering model, simplifying assumptions have been made.",
    "Therefore, the results are approximations and must be interpreted with care.",
    "The intended use of this program is for comparing strategies.",
};
// The 24 entries, counting the blank one at the top, fill rows 1 to 24 when written from row 1,
// and the last line end leaves the cursor on row 25. A longer text would run past a 25-row screen.
constexpr std::string_view kHotWaterPage[] = {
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
// The 15 entries fill rows 1 to 15 when written from row 1. The diagram starts on row 18, so at
// most two more lines fit before its pieces would be written over the text.
constexpr std::string_view kSolarPage[] = {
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
constexpr std::string_view kInvestmentPage[] = {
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
// The paragraph on the '+', '-', '*', '?' and '=' keys describes the material picker, which
// drawPage starts through building::pickRValue. A change to the picker's keys needs a matching
// change here.
constexpr std::string_view kBuildingLoadPage[] = {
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
constexpr std::string_view kCollectorSizingPage[] = {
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

// One run of characters in the diagram, with the row and column where its first character goes.
// Leading blanks in the text count towards the position: the piece at row 20, column 3 has its
// slash as the 11th character, so it lands in column 13. The collector's slashes thus step from
// column 15 on row 18 to column 10 on row 23. A backslash is doubled in the source but takes one
// column on the screen, which is why the right half looks out of line here; its south line stands
// in column 60 on rows 18 to 22.
struct Piece {
  int row;
  int column;
  std::string_view text;
};
// The angle diagram under the solar page: the collector's tilt on the left, the azimuth seen
// from above on the right. Each piece is written at its place with no line end, except the last.
constexpr Piece kAngleDiagram[] = {
    {18, 15, "/"},
    {19, 4, "Collector /"},
    {20, 3, "    |     /"},
    {21, 2, "     ---->/      Tilt angle."},
    {22, 11, "/"},
    {23, 7, "___/_____________Horizontal"},
    {18, 50, "   \\      ^ True south"},
    {19, 45, "Azimuth  \\     |"},
    {20, 50, "|    \\    |"},
    {21, 50, "----->\\   |"},
    {22, 50, "_______\\__|_________"},
    {23, 50, "|       House      |"},
};
// clang-format on

void writeLines(console::Console& con, std::span<const std::string_view> lines) {
  // The span takes its length from the array passed in, so a page can gain or lose entries without
  // a count to keep in step.
  for (const std::string_view line : lines) {
    if (!line.empty()) con.writeText(line);
    con.newLine();
  }
}

void generalPage(shell::Session& s) {
  writeLines(s.console, kGeneralPage);
  // The fixed row puts the note in the same place however many rows the page above has used. Its
  // three lines then take rows 20 to 22.
  s.console.setCursor(20, 1);
  writeLines(s.console, kGeneralNote);
}

void solarPage(shell::Session& s) {
  console::Console& con = s.console;
  writeLines(con, kSolarPage);
  // The pieces go down rows 18 to 23 for the left half and then start again at row 18 for the
  // right, so each needs its own cursor position. The left half ends by column 33 and the right
  // begins at column 45, so neither overwrites the other.
  for (const Piece& piece : kAngleDiagram) {
    con.setCursor(piece.row, piece.column);
    con.writeText(piece.text);
  }
  // Takes the cursor off the end of the last piece, on row 23, to the start of the next line
  // before the pause.
  con.newLine();
}

// Draws the page of helpContext on the active page; false when there is none to show (so no
// pause follows).
bool drawPage(shell::Session& s) {
  // The stored help context need not match a page exactly; page() settles which one applies, and
  // an empty result means nothing is drawn and the help closes at once.
  const std::optional<shell::HelpPage> page = s.state.helpContext.page();
  if (!page) return false;
  // There is no default case, so a compiler that checks switches over enumerations can point out a
  // page added to HelpPage but not handled here.
  switch (*page) {
    case shell::HelpPage::General:
      generalPage(s);
      return true;
    case shell::HelpPage::Blank:
      return true;  // the pause only
    case shell::HelpPage::HotWater:
      writeLines(s.console, kHotWaterPage);
      return true;
    case shell::HelpPage::SolarFlux:
      solarPage(s);
      return true;
    case shell::HelpPage::Investment:
      writeLines(s.console, kInvestmentPage);
      return true;
    case shell::HelpPage::BuildingLoad:
      writeLines(s.console, kBuildingLoadPage);
      return true;
    // The result is false although something was shown, because here it means that no pause is
    // wanted, not that the page was empty.
    case shell::HelpPage::RValuePicker:
      // The R-value material picker takes the place of a page and ends without a pause.
      building::pickRValue(s);
      return false;
    case shell::HelpPage::CollectorSizing:
      writeLines(s.console, kCollectorSizingPage);
      return true;
  }
  // Reached only if the value matches none of the cases above; it is then treated like a missing
  // page.
  return false;
}

}  // namespace

// The order of steps matters: select page 1, clear it, draw, pause, clear it again, return to page
// 0, and only then place the cursor, since the saved position belongs to the screen being returned
// to.
void showHelp(shell::Session& s) {
  console::Console& con = s.console;
  // The last two arguments make page 1 both the page written to and the page displayed. The clear
  // that follows therefore wipes page 1 and leaves the text on page 0 alone.
  con.setScreenMode(0, 0, 1, 1);
  con.clearScreen();

  // drawPage runs first and its result decides on the pause, so the key is awaited while the
  // finished page is still displayed.
  if (drawPage(s)) shell::waitForKey(s);

  // This clear has to come before the switch back. After it, page 0 would be the active page and
  // its contents would be lost.
  con.clearScreen();
  con.setScreenMode(0, 0, 0, 0);
  // A position that does not fit the screen of this moment (a column beyond 40 after help from
  // the pie chart) is error 5. Before any position is saved (help from the welcome screen) the
  // run state's start values put the cursor on row 1, column 1.
  con.setCursor(console::roundToInt(s.state.cursorRow), console::roundToInt(s.state.cursorColumn));
}

}  // namespace hestiva::help
