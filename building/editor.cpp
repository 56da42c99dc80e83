/*
 * Runs the keyboard dialogue that changes a building already described, then hands over to the
 * load calculation. Its opening menu leads to a new description, straight to the calculation, or
 * to a numbered list that is redrawn after each choice until 0 calculates. Edits go directly into
 * the surface arrays and load factors of the run state, where the calculation reads them. Prompts
 * pass their number through entryValue: the default goes in first, and the answer is read back
 * before another prompt overwrites it.
 */
#include "building/editor.h"

#include <cstddef>
#include <string>
#include <vector>

#include "building/access.h"
#include "building/basement.h"
#include "building/load.h"
#include "shell/shell.h"

namespace hestiva::building {

namespace {

using console::Item;
using console::Single;

void writeListRow(shell::Session& s, std::vector<Item> items) {
  s.console.writeTemplate(s.state.elementListTemplate, items, true);
}

// Held areas are divided by this factor for display and typed ones multiplied by it, so the arrays
// keep one unit whatever is shown. A unitSystem that rounds outside 0 to 2 raises error 9.
Single areaFactor(const shell::RunState& st) {
  return st.areaFactor[unitIndex(st)];
}

void clearWithStatus(shell::Session& s) {
  s.console.clearScreen();
  shell::showStatusLine(s);
}

void showElementList(shell::Session& s) {
  shell::RunState& st = s.state;
  clearWithStatus(s);
  // Starting at row 3 leaves row 1 free for the question elementList writes after the list is
  // drawn.
  s.console.setCursor(3, 1);
  writeListRow(s, {" (", Single(-1), ") ", "Define new surface"});
  writeListRow(s, {" (", Single(0), ") ", "Done, re-do calculations"});
  s.console.newLine();
  for (int i = 1; Single(i) <= st.surfaceCount; ++i) {
    const std::size_t k = surfaceIndex(Single(i));
    writeListRow(s, {" (", Single(i), ") ", st.surfaceName[k], "  AREA=",
                     st.surfaceArea[k] / areaFactor(st), "R-value=", st.surfaceRValue[k]});
  }
  writeListRow(s, {" (", st.surfaceCount + Single(1), ") ", "Other elements"});
}

// Edit entry k: its area (shown in display units, with the current value in brackets) or its
// R-value (the current value is the default, not shown).
void editEntry(shell::Session& s, std::size_t k) {
  shell::RunState& st = s.state;
  console::Console& con = s.console;
  con.setCursor(1, 1);
  con.writeText(st.blankLine);
  // pickRValue takes the surface name for its top line from currentSurface, so this is set before
  // the prompts.
  st.currentSurface = Single(static_cast<int>(k));
  std::string key;
  while (true) {
    con.setCursor(1, 1);
    con.writeText("Edit Area or R-value (A or R)");
    key = shell::lowerInitial(con.waitKey());
    if (key == "a" || key == "r") break;
    con.beep();
  }
  con.setCursor(1, 1);
  con.writeText(st.blankLine);
  con.newLine();
  if (key == "r") {
    st.entryValue = st.surfaceRValue[k];
    con.setCursor(1, 1);
    con.writeText("New R-value ");
    shell::promptValue(s);
    st.surfaceRValue[k] = st.entryValue;
  } else {
    st.entryValue = st.surfaceArea[k] / areaFactor(st);
    con.setCursor(1, 1);
    shell::askValue(s, "New surface area ");
    st.surfaceArea[k] = areaFactor(st) * st.entryValue;
  }
}

// A surface appended after the last entry (after the basement entries, whose numbers stay).
void newSurface(shell::Session& s) {
  shell::RunState& st = s.state;
  console::Console& con = s.console;
  // At 24 entries one more is accepted and becomes entry 25; at 25 nothing is changed.
  if (!(st.surfaceCount < Single(kMaxSurfaces))) {
    con.beep();  // the lists are full
    return;
  }
  clearWithStatus(s);
  // basementSlot stays as it is, so listAction still matches the two basement entries to their
  // models.
  st.surfaceCount = st.surfaceCount + Single(1);
  const std::size_t k = surfaceIndex(st.surfaceCount);
  st.surfaceName[k] = shell::readTextReply(con, "Name of new surface area ");
  st.currentSurface = st.surfaceCount;
  st.entryValue = 0;
  con.writeText("Area of surface          ");
  shell::promptValue(s);
  st.surfaceArea[k] = areaFactor(st) * st.entryValue;
  // Without this reset the area just typed would become the default R-value.
  st.entryValue = 0;
  con.writeText("R-value of new surface   ");
  shell::promptValue(s);
  // With an R-value of 0 or less the entry stays listed, but computeBuildingLoad gives it no loss
  // and the report omits it.
  st.surfaceRValue[k] = st.entryValue;
}

// The six load factors, shown and taken as held (no unit conversion).
void otherElements(shell::Session& s) {
  shell::RunState& st = s.state;
  console::Console& con = s.console;
  while (true) {
    clearWithStatus(s);
    con.setCursor(3, 1);
    for (int i = 1; i <= 6; ++i) {
      const auto k = static_cast<std::size_t>(i);
      writeListRow(s, {" (", Single(i), ") ", st.loadFactorLabel[k], "   NOW=", st.loadFactor[k]});
    }
    con.setCursor(1, 1);
    const Single choice = roundHalfUp(shell::readNumberReply(con, "Enter element number to edit "));
    if (choice == Single(0)) return;
    // Tested before tableIndex, which would raise error 9 for a 7 instead of letting the user
    // choose again.
    if (choice < Single(0) || choice > Single(6)) {
      con.beep();
      continue;
    }
    const std::size_t k = tableIndex(choice, 6);
    con.setCursor(1, 1);
    con.writeText("Enter new value for ");
    con.writeText(st.loadFactorLabel[k]);
    con.writeText(" ");
    st.entryValue = st.loadFactor[k];
    shell::promptValue(s);
    st.loadFactor[k] = st.entryValue;
    return;
  }
}

// The element list and what its choices do; ends with the calculation (choice 0).
void elementList(shell::Session& s) {
  shell::RunState& st = s.state;
  console::Console& con = s.console;
  while (true) {
    showElementList(s);
    con.setCursor(1, 1);
    con.writeText("Enter your choice ");
    const Single typed = shell::readNumberReply(con, "");
    const Single choice = roundHalfUp(typed);
    // listAction rounds typed by the same rule that gave choice, so the action and the entry
    // edited agree.
    switch (listAction(typed, st.basementSlot, st.surfaceCount)) {
      case ListAction::Calculate:
        calculateBuildingLoad(s);
        return;
      case ListAction::NewSurface:
        newSurface(s);
        break;
      case ListAction::FloorModel: {
        clearWithStatus(s);
        basementFloorModel(s);
        const std::size_t k = surfaceIndex(st.basementSlot + Single(1));
        // The calculation reads the surface arrays, not the model's own result fields, hence the
        // copy.
        st.surfaceRValue[k] = st.basementFloorRValue;
        st.surfaceArea[k] = st.basementFloorArea;
        break;
      }
      case ListAction::WallModel: {
        clearWithStatus(s);
        // Error 11 from the model skips the copy below, so the listed entry keeps its former area
        // and R-value.
        belowGradeWallModel(s);
        const std::size_t k = surfaceIndex(st.basementSlot + Single(2));
        st.surfaceRValue[k] = st.belowGradeWallRValue;
        st.surfaceArea[k] = st.belowGradeWallArea;
        break;
      }
      case ListAction::OtherElements:
        otherElements(s);
        break;
      case ListAction::EditEntry:
        editEntry(s, surfaceIndex(choice));
        break;
    }
  }
}

}  // namespace

// After a new run with three user surfaces, basementSlot is 3 and surfaceCount 5: 4 runs the floor
// model, 5 the wall model, and 6 or more opens the other elements. Rounding turns -0.5 into 0,
// which calculates, but -0.6 into -1, which adds a surface.
ListAction listAction(Single choice, Single basementSlot, Single surfaceCount) {
  const Single c = roundHalfUp(choice);
  if (c == Single(0)) return ListAction::Calculate;
  if (c < Single(0)) return ListAction::NewSurface;
  // Both basement numbers lie within surfaceCount, so without these two tests they would fall
  // through to EditEntry.
  if (c == basementSlot + Single(1)) return ListAction::FloorModel;
  if (c == basementSlot + Single(2)) return ListAction::WallModel;
  if (c > surfaceCount) return ListAction::OtherElements;
  return ListAction::EditEntry;
}

void elementEditor(shell::Session& s) {
  console::Console& con = s.console;
  while (true) {
    // clang-format off
    con.writeText("At this point, 3 options are available :");
    con.newLine();
    con.newLine();
    con.writeText("    E  to edit the building elements,");
    con.newLine();
    con.writeText("    N  to define new building elements, or");
    con.newLine();
    con.writeText("    C  to use the current building elements to ");
    con.newLine();
    con.writeText("         calculate load.");
    con.newLine();
    con.newLine();
    con.writeText(" Enter an E, N, or C ");
    // clang-format on
    const std::string key = shell::lowerInitial(con.waitKey());
    if (key == "n") {
      newRunDialogue(s);
      return;
    }
    if (key == "c") {
      calculateBuildingLoad(s);
      return;
    }
    if (key == "e") {
      s.state.helpContext = shell::HelpPage::RValuePicker;
      elementList(s);
      return;
    }
    // Any other key clears the screen, so that the menu is not written again below its first copy.
    con.beep();
    clearWithStatus(s);
  }
}

}  // namespace hestiva::building
