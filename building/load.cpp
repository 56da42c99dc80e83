#include "building/load.h"

#include <cstddef>
#include <string>
#include <vector>

#include "building/access.h"
#include "building/basement.h"
#include "building/editor.h"
#include "charts/pie.h"
#include "shell/shell.h"

namespace hestiva::building {

namespace {

using console::Item;
using console::Single;

// Turns an air flow in ft^3 per hour into a loss coefficient in BTU/hr-deg F.
constexpr float kAirHeatCapacity = 0.01776f;

void writeRow(console::Console& con, const std::string& tmpl, std::vector<Item> items) {
  con.writeTemplate(tmpl, items, true);
}

// A yes/no question read as a whole line; an empty answer counts as "N".
bool askYes(shell::Session& s, std::string_view question) {
  s.state.answer = shell::readTextReply(s.console, question);
  if (s.state.answer.empty()) s.state.answer = "N";
  return shell::lowerInitial(s.state.answer) == "y";
}

void saveCursor(shell::Session& s) {
  s.state.cursorColumn = s.console.currentColumn();
  s.state.cursorRow = s.console.currentRow();
}

void toSavedCursor(shell::Session& s) {
  s.console.setCursor(console::roundToInt(s.state.cursorRow),
                      console::roundToInt(s.state.cursorColumn), true);
}

void callHelp(shell::Session& s) {
  if (s.showHelp) s.showHelp(s);
}

// The pie chart of the yearly loss: every entry (those without a report line carry 0), then the
// two air sources when they lose anything.
void offerChart(shell::Session& s, Single infiltrationLoad, Single ventilationLoad) {
  shell::RunState& st = s.state;
  console::Console& con = s.console;
  if (st.monochromeDisplay == 1) {
    shell::waitForKey(s);
    return;
  }
  if (!shell::askForChart(s, "Do you want a graphic display of load")) return;

  for (int i = 1; Single(i) <= st.surfaceCount; ++i) {
    const std::size_t k = surfaceIndex(Single(i));
    st.pieLabel[k] = st.surfaceName[k];
    st.pieValue[k] = st.surfaceUA[k];
  }
  st.chartTitle = "YEARLY HEAT LOAD";
  st.chartCount = st.surfaceCount;
  if (infiltrationLoad > Single(0)) {
    st.chartCount = st.chartCount + Single(1);
    const std::size_t k = tableIndex(st.chartCount, shell::kPieItems);
    st.pieLabel[k] = st.airInfiltrationLabel;
    st.pieValue[k] = infiltrationLoad;
  }
  if (ventilationLoad > Single(0)) {
    st.chartCount = st.chartCount + Single(1);
    const std::size_t k = tableIndex(st.chartCount, shell::kPieItems);
    st.pieLabel[k] = st.forcedVentilationLabel;
    st.pieValue[k] = ventilationLoad;
  }
  charts::drawPieChart(s);
  con.setScreenMode(0, 0, 0, 0);
}

}  // namespace

void buildingLoadOption(shell::Session& s) {
  s.state.modeTitle = "ENERGY LOAD.";
  shell::showStatusLine(s);
  if (!s.state.runTitle.empty()) {
    elementEditor(s);
  } else {
    newRunDialogue(s);
  }
}

namespace {

// The run's title; "-1" shows the help page and asks again.
void askRunTitle(shell::Session& s) {
  shell::RunState& st = s.state;
  console::Console& con = s.console;
  while (true) {
    con.setCursor(1, 1, true);
    st.helpContext = shell::HelpPage::BuildingLoad;
    con.writeText(" Enter title of this run.");
    con.newLine();
    st.runTitle = shell::readTextReply(con, "");
    if (st.runTitle != "-1") break;
    saveCursor(s);
    callHelp(s);
  }
}

// One surface: its name (asked again where it stood after "-1" and the help page), then, for a
// name, its area and R-value. Returns the name; empty ends the list.
std::string askSurface(shell::Session& s, std::size_t n) {
  shell::RunState& st = s.state;
  console::Console& con = s.console;
  st.helpContext = shell::HelpPage::BuildingLoad;
  saveCursor(s);
  std::string name;
  while (true) {
    toSavedCursor(s);
    name = shell::readTextReply(con, "Enter surface name      ");
    if (name != "-1") break;
    callHelp(s);
  }
  if (!name.empty() && n > static_cast<std::size_t>(kNewRunSurfaces)) {
    // No room for another user surface beside the two basement entries: the loop ends here as
    // if the name had been left empty.
    con.beep();
    name.clear();
  }
  st.surfaceName[n] = name;
  if (name.empty()) return name;

  st.currentSurface = st.surfaceCount;
  st.entryValue = 0;
  con.writeText("Enter surface area         ");
  shell::promptValue(s);
  st.surfaceArea[n] = st.areaFactor[unitIndex(st)] * st.entryValue;

  st.helpContext = shell::HelpPage::RValuePicker;
  st.entryValue = 0;
  con.writeText("Enter R-value of surface   ");
  shell::promptValue(s);
  st.surfaceRValue[n] = st.entryValue;
  return name;
}

// The user's surfaces until an empty name; returns the entry that holds the empty name.
std::size_t askSurfaces(shell::Session& s) {
  shell::RunState& st = s.state;
  s.console.writeText("     Enter 'ENTER' for 'Surface Name' when done.");
  s.console.newLine();
  st.surfaceCount = 0;
  while (true) {
    st.surfaceCount = st.surfaceCount + Single(1);
    const std::size_t n = surfaceIndex(st.surfaceCount);
    if (askSurface(s, n).empty()) return n;
  }
}

// Entry n holds the empty name: the basement floor takes it, the below-grade walls the next,
// each with the model's area and R-value when it was considered, or none.
void placeBasementEntries(shell::RunState& st, std::size_t n, bool floorAnswer, bool wallAnswer) {
  st.surfaceCount = Single(static_cast<int>(n)) + Single(1);
  st.basementSlot = Single(static_cast<int>(n)) - Single(1);
  st.surfaceName[n] = "Basement floor";
  st.surfaceArea[n] = floorAnswer ? st.basementFloorArea : Single(0);
  st.surfaceRValue[n] = floorAnswer ? st.basementFloorRValue : Single(0);
  st.surfaceName[n + 1] = "Below-grade walls";
  st.surfaceArea[n + 1] = wallAnswer ? st.belowGradeWallArea : Single(0);
  st.surfaceRValue[n + 1] = wallAnswer ? st.belowGradeWallRValue : Single(0);
}

}  // namespace

void newRunDialogue(shell::Session& s) {
  shell::RunState& st = s.state;
  console::Console& con = s.console;

  st.runTitle.clear();
  con.clearScreen();
  shell::showStatusLine(s);
  askRunTitle(s);

  con.setCursor(std::nullopt, std::nullopt, true);
  shell::askValue(s, "Enter air changes/hour            ", st.airChangesPerHour());
  shell::askValue(s, "Fan capacity in cubic ft/minute   ", st.fanCapacity());
  if (!(st.fanCapacity() == Single(0))) {
    shell::askValue(s, "Minutes/day that the fan runs     ", st.fanMinutesPerDay());
  }
  shell::askValue(s, "What is the heating degree-days   ", st.heatingDegreeDays());
  shell::askValue(s, "What is the cooling degree-days   ", st.coolingDegreeDays());
  shell::askValue(s, "Enter volume of building          ", st.buildingVolume());

  const bool floorAnswer = askYes(s, "Do you want to consider basement floors");
  if (floorAnswer) basementFloorModel(s);
  const bool wallAnswer = askYes(s, "Do you want to consider below-grade walls");
  if (wallAnswer) belowGradeWallModel(s);

  const std::size_t n = askSurfaces(s);
  placeBasementEntries(st, n, floorAnswer, wallAnswer);

  calculateBuildingLoad(s);
}

BuildingLoad computeBuildingLoad(shell::RunState& st) {
  BuildingLoad r;
  for (int i = 1; Single(i) <= st.surfaceCount; ++i) {
    const std::size_t k = surfaceIndex(Single(i));
    if (st.surfaceRValue[k] > Single(0)) {
      st.surfaceUA[k] = st.surfaceArea[k] / st.surfaceRValue[k];
      r.totalSurfaceUA = r.totalSurfaceUA + st.surfaceUA[k];
    } else {
      st.surfaceUA[k] = 0;
    }
  }
  r.infiltrationLoad = (st.buildingVolume() * st.airChangesPerHour()) * Single(kAirHeatCapacity);
  r.ventilationFlow = (st.fanCapacity() * st.fanMinutesPerDay()) / Single(24);
  r.ventilationLoad = r.ventilationFlow * Single(kAirHeatCapacity);
  r.airExchangeLoad = r.infiltrationLoad + r.ventilationLoad;
  r.totalLoad = r.totalSurfaceUA + r.airExchangeLoad;
  const Single million = 1000000;
  r.yearlyHeating =
      ((r.totalSurfaceUA + r.airExchangeLoad) / million) * st.heatingDegreeDays() * Single(24);
  r.yearlyCooling =
      ((r.totalSurfaceUA + r.airExchangeLoad) / million) * st.coolingDegreeDays() * Single(24);
  return r;
}

namespace {

// The report's surface lines: every entry with an R-value, its share of the total load.
void writeSurfaceTable(console::Console& con, const shell::RunState& st, Single totalLoad) {
  // clang-format off
  con.writeText("         SURFACE           AREA          R         UA         LOAD");
  con.newLine();
  con.writeText("          NAME            (FT^2)              BTU/HR-DEG F     %");
  con.newLine();
  con.writeText("----------------------|-------------|--------|--------------|-------|");
  con.newLine();
  // clang-format on
  for (int i = 1; Single(i) <= st.surfaceCount; ++i) {
    const std::size_t k = surfaceIndex(Single(i));
    if (!(st.surfaceRValue[k] > Single(0))) continue;
    const Single share = (st.surfaceUA[k] * Single(100)) / totalLoad;
    writeRow(con, st.surfaceRowTemplate,
             {st.surfaceName[k], st.surfaceArea[k], st.surfaceRValue[k], st.surfaceUA[k], share});
  }
}

// The report's two air lines: infiltration and forced ventilation.
void writeAirTable(console::Console& con, shell::RunState& st, const BuildingLoad& load) {
  const Single totalLoad = load.totalLoad;
  // clang-format off
  con.writeText(" AIR EXCHANGE SOURCE     AC RATE    VENT RATE   ENERGY        LOAD");
  con.newLine();
  con.writeText("                          AC/HR      FT^3/HR  BTU/HR-DEG F     %");
  con.newLine();
  con.writeText("----------------------|-------------|--------|--------------|-------|");
  con.newLine();
  // clang-format on
  writeRow(con, st.airRowTemplate,
           {st.airInfiltrationLabel, st.airChangesPerHour(),
            st.airChangesPerHour() * st.buildingVolume(), load.infiltrationLoad,
            (load.infiltrationLoad * Single(100)) / totalLoad});
  writeRow(
      con, st.airRowTemplate,
      {st.forcedVentilationLabel, load.ventilationFlow / st.buildingVolume(), load.ventilationFlow,
       load.ventilationLoad, (load.ventilationLoad * Single(100)) / totalLoad});
}

}  // namespace

void calculateBuildingLoad(shell::Session& s) {
  shell::RunState& st = s.state;
  console::Console& con = s.console;

  const BuildingLoad load = computeBuildingLoad(st);

  con.clearScreen();
  shell::showStatusLine(s);
  writeSurfaceTable(con, st, load.totalLoad);
  con.newLine();
  writeAirTable(con, st, load);
  con.newLine();
  con.newLine();
  con.writeText("Yearly heating requirement is ");
  con.writeNumber(load.yearlyHeating);
  con.writeText(" million BTU's");
  con.newLine();
  con.writeText("Yearly cooling requirement is ");
  con.writeNumber(load.yearlyCooling);
  con.writeText(" million BTU's");
  con.newLine();
  con.newLine();
  con.newLine();

  st.previousHeatingLoad = st.heatingLoad;
  st.heatingLoad = load.yearlyHeating * Single(1000000);
  st.previousCoolingLoad = st.coolingLoad;
  st.coolingLoad = load.yearlyCooling * Single(1000000);

  offerChart(s, load.infiltrationLoad, load.ventilationLoad);
}

}  // namespace hestiva::building
