#include "building/picker.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "building/access.h"
#include "console/console.h"
#include "shell/shell.h"

namespace hestiva::building {

namespace {

using console::Item;
using console::Single;

constexpr int kMaterialCount = static_cast<int>(shell::kMaterials);  // 36
constexpr int kColumnLength = kMaterialCount / 2;                    // 18
constexpr console::EventKey kHelpKey = console::EventKey::F1;

// One material: a 32-column name field, a blank, the R-value, a blank (40 columns).
constexpr std::string_view kPickerTemplate = "\\                              \\ ##.### ";
constexpr std::string_view kTotalTemplate = "R=###.##";

struct Picker {
  shell::Session& s;
  int currentMaterial = 1;
  int previousMaterial = 1;

  // Materials 1-18 stand in rows 2-19 of column 1, materials 19-36 in the same rows of column 41.
  void writeMaterial(int i) {
    const bool left = i <= kColumnLength;
    s.console.setCursor(left ? i + 1 : i - kColumnLength + 1, left ? 1 : 41);
    const auto k = static_cast<std::size_t>(i);
    const std::vector<Item> items{s.state.materialName[k], s.state.materialRValue[k]};
    s.console.writeTemplate(kPickerTemplate, items, false);
  }

  // Redraws the material left (in the colour in force) and the new one in bright white.
  void highlightMaterial() {
    writeMaterial(previousMaterial);
    previousMaterial = currentMaterial;
    s.console.setColor(15, 0);
    writeMaterial(currentMaterial);
    s.console.setColor(7, 0);
  }

  void moveUp() {
    currentMaterial -= 1;
    if (currentMaterial < 1) currentMaterial = kMaterialCount;
    highlightMaterial();
  }
  void moveDown() {
    currentMaterial += 1;
    if (currentMaterial > kMaterialCount) currentMaterial = 1;
    highlightMaterial();
  }
  void moveRight() {
    currentMaterial += kColumnLength;
    if (currentMaterial > kMaterialCount) currentMaterial -= kMaterialCount;
    highlightMaterial();
  }
  void moveLeft() {
    currentMaterial -= kColumnLength;
    if (currentMaterial < 1) currentMaterial += kMaterialCount;
    highlightMaterial();
  }
};

// The cursor keys move the highlight only while the picker is open: start-up attaches the
// session's cursor routines to the four cursor keys with trapping off, and the picker points those
// routines at its moves and switches the keys on. F1 opens nothing new meanwhile (it would open
// the picker again from inside itself). However the picker ends, by "=" or by an error, the
// cursor keys are switched off again, their routines put back and F1 gets its trapping back.
class PickerKeys {
 public:
  PickerKeys(shell::Session& s, Picker& picker)
      : s_(s),
        saved_{s.cursorUp, s.cursorLeft, s.cursorRight, s.cursorDown},
        helpWasOn_(s.console.keyState(kHelpKey) != console::KeyState::Off) {
    s.cursorUp = [&picker](shell::Session&) { picker.moveUp(); };
    s.cursorLeft = [&picker](shell::Session&) { picker.moveLeft(); };
    s.cursorRight = [&picker](shell::Session&) { picker.moveRight(); };
    s.cursorDown = [&picker](shell::Session&) { picker.moveDown(); };
    s.console.keyOff(kHelpKey);
  }
  PickerKeys(const PickerKeys&) = delete;
  PickerKeys& operator=(const PickerKeys&) = delete;
  // On the normal way out release() has run already; here an error is on its way to the general
  // trap, and nothing may stop it.
  ~PickerKeys() {
    try {
      release();
    } catch (...) {  // NOLINT(bugprone-empty-catch)
    }
  }

  void switchOn() {
    for (const console::EventKey key : console::kCursorKeys) s_.console.keyOn(key);
  }
  void release() {
    if (released_) return;
    released_ = true;
    for (const console::EventKey key : console::kCursorKeys) s_.console.keyOff(key);
    s_.cursorUp = saved_[0];
    s_.cursorLeft = saved_[1];
    s_.cursorRight = saved_[2];
    s_.cursorDown = saved_[3];
    if (helpWasOn_) s_.console.keyOn(kHelpKey);
  }

 private:
  shell::Session& s_;
  std::array<shell::Routine, 4> saved_;
  bool helpWasOn_;
  bool released_ = false;
};

void writeTopLine(shell::Session& s, Single runningRValue) {
  console::Console& con = s.console;
  con.setCursor(1, 5);
  con.writeText("Surface is ");
  con.writeText(s.state.surfaceName[surfaceIndex(s.state.currentSurface)]);
  con.setCursor(1, 65);
  const std::vector<Item> total{runningRValue};
  con.writeTemplate(kTotalTemplate, total, true);
}

// Asks for a number on row 1 and blanks the question afterwards.
Single askOnTopLine(console::Console& con, std::string_view question, int blanks) {
  con.setCursor(1, 1);
  con.writeText(question);
  const Single value = shell::readNumberReply(con, "");
  con.setCursor(1, 1);
  con.writeText(std::string(static_cast<std::size_t>(blanks), ' '));
  return value;
}

// The two columns of materials, the six lines of key help below them, and the first material
// highlighted.
void drawPicker(console::Console& con, Picker& picker) {
  con.clearScreen();
  for (int i = 1; i <= kColumnLength; ++i) {
    picker.writeMaterial(i);
    picker.writeMaterial(i + kColumnLength);
  }
  // clang-format off
  con.setCursor(22, 1);
  con.writeText("Enter + to add-up R-values");
  con.setCursor(22, 40);
  con.writeText("Enter - to subtract out a value");
  con.setCursor(23, 1);
  con.writeText("Enter * to multiply by a value");
  con.setCursor(23, 40);
  con.writeText("Enter ? to add in your own R-value");
  con.setCursor(24, 1);
  con.writeText("Enter = to accept current R-value");
  con.setCursor(24, 40);
  con.writeText("Use cursor keys to select choice");
  // clang-format on
  picker.currentMaterial = 1;
  picker.previousMaterial = 1;
  picker.highlightMaterial();
}

}  // namespace

void pickRValue(shell::Session& s) {
  console::Console& con = s.console;
  const shell::RunState& st = s.state;
  Picker picker{s};
  PickerKeys keys(s, picker);
  drawPicker(con, picker);

  Single runningRValue = 0;
  keys.switchOn();
  while (true) {
    writeTopLine(s, runningRValue);
    bool rewrite = false;
    while (!rewrite) {
      const std::string key = con.waitKey();
      const Single rValue = st.materialRValue[static_cast<std::size_t>(picker.currentMaterial)];
      if (key == "+") {
        runningRValue = rValue + runningRValue;
        rewrite = true;
      } else if (key == "-") {
        runningRValue = runningRValue - rValue;
        rewrite = true;
      } else if (key == "*") {
        const Single factor = askOnTopLine(con, "Enter the value to multiply R-value by  ", 45);
        // The highlighted material's R-value at the time of the answer (the cursor keys may
        // have moved the highlight while the reply was typed).
        const Single current = st.materialRValue[static_cast<std::size_t>(picker.currentMaterial)];
        runningRValue = current * factor + runningRValue;
        rewrite = true;
      } else if (key == "?") {
        const Single value = askOnTopLine(con, "Enter the R-value you want added in ", 40);
        runningRValue = runningRValue + value;
        rewrite = true;
      } else if (key == "=") {
        keys.release();
        con.clearScreen();
        s.state.entryValue = runningRValue;
        return;
      } else if (key == std::string{'\0', static_cast<char>(console::scan::F1)}) {
        // F1 while the picker is open: nothing new opens, nothing changes.
      } else {
        con.beep();
      }
    }
  }
}

}  // namespace hestiva::building
