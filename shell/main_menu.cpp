// The main menu: the one loop of the program, its exit confirmation and the reserved options.
#include <array>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/number_forms.h"
#include "shell/run_state.h"
#include "shell/shell.h"

namespace hestiva::shell {

namespace {

struct MenuLine {
  int row;
  int column;
  const char* text;
};

// clang-format off
constexpr std::array<MenuLine, 15> kMenuLines = {{
    {4, 20, " 1 - Weekly hot water usage & solar requirements"},
    {5, 20, " 2 - Solar flux striking solar collector"},
    {6, 20, " 3 - Heat loss from a building"},
    {7, 20, " 4 - Return on energy-saving investments"},
    {8, 20, " 5 - Solar collector sizing calculation"},
    {9, 20, " 6 - Reserved for future use"},
    {10, 20, " 7 - Reserved for future use"},
    {11, 20, " 8 - Save program element data"},
    {12, 20, " 9 - Load program element data"},
    {15, 10, " F1  - Main Menu Help"},
    {15, 45, " F2  - MAIN MENU"},
    {16, 10, " F3  - Skip remaining input"},
    {17, 10, " F5  - American Units"},
    {17, 45, " F6  - Metric Units"},
    {19, 45, " F10 - Exit from program"},
}};
// clang-format on
constexpr const char* kTitle = " Hestiva (Ver. 1.20)";
constexpr const char* kChooseOption = " Choose an option:  ";
constexpr const char* kExitQuestion = "  Are you SURE you want to exit";

// " Hestiva (Ver. 1.20)", and at column 60 the date and time of this pass.
void writeTitleLine(Session& s) {
  console::Console& c = s.console;
  const console::LocalTime t = c.host().now();
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d  %02d:%02d:%02d", t.month, t.day, t.year,
                t.hour, t.minute, t.second);
  c.setCursor(1, 1);
  c.writeText(kTitle);
  c.setCursor(1, 60);
  c.writeText(stamp);
}

void drawMenu(Session& s) {
  console::Console& c = s.console;
  writeTitleLine(s);
  for (const MenuLine& line : kMenuLines) {
    c.setCursor(line.row, line.column);
    c.writeText(line.text);
  }
  s.state.cursorRow = 22;
  s.state.cursorColumn = 48;
  c.setCursor(22, 30);
  c.writeText(kChooseOption);
  c.newLine();
  c.setCursor(22, 48, true);
}

enum class PassEnd { NextPass, EndProgram };

// The exit confirmation that every extended key at the menu leads to.
PassEnd confirmExit(Session& s) {
  console::Console& c = s.console;
  RunState& st = s.state;
  const int exitKeyCode =
      st.editBuffer.size() > 1 ? static_cast<unsigned char>(st.editBuffer[1]) : 0;
  c.setColor(23, 0);
  c.setCursor(25, 1, true);
  st.answer = readTextReply(c, kExitQuestion);
  c.setColor(7, 0);
  if (st.answer.empty()) st.answer = "N";
  st.answer = lowerInitial(st.answer);
  if (st.answer != "y") return PassEnd::NextPass;
  c.clearScreen();
  st.pendingOption = exitKeyCode;
  // Only F10 ends; any other extended key leaves a number above 9, which starts nothing.
  return exitKeyCode == console::scan::F10 ? PassEnd::EndProgram : PassEnd::NextPass;
}

void startOption(Session& s, int selectedOption) {
  const Routine& routine = s.options.at(static_cast<std::size_t>(selectedOption));
  if (routine) {
    routine(s);
  } else {
    reservedOption(s);
  }
}

PassEnd mainMenuPass(Session& s) {
  console::Console& c = s.console;
  RunState& st = s.state;
  c.clearScreen();
  c.setWidth(80);
  st.mainMenuRequested = FALSE_FLAG;
  st.skipInputRequested = FALSE_FLAG;
  c.keyOn(console::EventKey::F3);
  st.helpContext = HelpPage::General;
  st.modeTitle = "MAIN MENU";
  showStatusLine(s);

  const bool carried = st.pendingOption >= 1 && st.pendingOption <= 9;
  if (!carried) {
    drawMenu(s);
    st.editBuffer = c.waitKey();
    if (!st.editBuffer.empty() && st.editBuffer[0] == '\0') return confirmExit(s);
    st.pendingOption = console::parseNumber(st.editBuffer);
  }

  if (st.pendingOption > 9 || st.pendingOption < 1) {
    c.beep();
    st.pendingOption = -1;
    return PassEnd::NextPass;
  }
  // A digit key or a carried option: a whole number from 1 to 9.
  const int selectedOption = console::roundToInt(st.pendingOption);
  st.pendingOption = -1;
  c.clearScreen();
  startOption(s, selectedOption);
  // pendingOption is left as the option left it: a carried number starts the next option.
  return PassEnd::NextPass;
}

}  // namespace

void mainMenu(Session& s) {
  for (;;) {
    try {
      if (mainMenuPass(s) == PassEnd::EndProgram) return;
    } catch (const console::BasicError& error) {
      // The general trap: the option is abandoned and a new pass begins. A failure inside the
      // recovery itself leaves this loop and stops the program.
      recoverFromError(s, error);
    }
  }
}

void reservedOption(Session& s) {
  console::Console& c = s.console;
  c.beep();
  c.beep();
  c.writeText("OPTION NOT IMPLEMENTED..(YET)!");
  c.newLine();
  waitForKey(s);
}

}  // namespace hestiva::shell
