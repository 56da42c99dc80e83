// Prompted value entry and the keystroke line editor behind every numeric question.
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/number_forms.h"
#include "shell/run_state.h"
#include "shell/shell.h"

namespace hestiva::shell {

namespace {

constexpr unsigned char kEnter = 13;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kLeft = 29;  // moves the cursor one column left, writing nothing
constexpr unsigned char kNulKeyScan = 3;

// F3 (skip the remaining input) or F2 (back to the main menu) has been pressed.
bool flagSet(const RunState& st) {
  return st.skipInputRequested == TRUE_FLAG || st.mainMenuRequested == TRUE_FLAG;
}

}  // namespace

void editLine(Session& s) {
  console::Console& c = s.console;
  RunState& st = s.state;
  st.editBuffer.clear();
  if (st.editMaxLength == 0) st.editMaxLength = 255;
  const int maxLength = console::roundToInt(st.editMaxLength);

  for (;;) {
    // A look at the keyboard without waiting (it serves the function keys), then the two flags:
    // a flag set before or during this look ends the reply at once, and a keystroke just read
    // is dropped.
    std::string keyText = c.readKey();
    if (flagSet(st)) return;
    if (keyText.empty()) {
      // Nothing waiting: block in the host until a key comes, rather than looking again and
      // again; a function key's handler runs as it arrives, and its flag is seen right after.
      keyText = c.awaitKey();
      if (flagSet(st)) return;
      if (keyText.empty()) continue;
    }

    const auto code = static_cast<unsigned char>(keyText[0]);
    if (keyText.size() == 1 && code == kEnter) return;
    if (keyText.size() == 1 && code == kBackspace) {
      if (st.editBuffer.empty()) {
        c.beep();
      } else {
        c.writeChar(kLeft);
        c.writeText(" ");
        c.writeChar(kLeft);
        st.editBuffer.pop_back();
      }
      continue;
    }
    if (static_cast<int>(st.editBuffer.size()) >= maxLength) {
      c.beep();
      continue;
    }
    if (keyText.size() == 2) {
      // Of the extended keys only the NUL key (Ctrl and 2) is a character: code 0.
      if (code == 0 && static_cast<unsigned char>(keyText[1]) == kNulKeyScan) {
        keyText = std::string(1, '\0');
      } else {
        c.beep();
        continue;
      }
    }
    const auto shown = static_cast<unsigned char>(keyText[0]);
    if (shown > 31) {
      c.writeText(keyText);
    } else {
      // A control character is shown in one column, bright, as the letter 64 codes above it.
      c.setColor(15);
      c.writeText(std::string(1, static_cast<char>(shown + 64)));
      c.setColor(7);
    }
    // "\" ends the number when the text is read, so it is held as a carriage return.
    st.editBuffer += keyText == "\\" ? std::string(1, '\r') : keyText;
  }
}

void promptValue(Session& s) {
  console::Console& c = s.console;
  RunState& st = s.state;
  st.cursorColumn = c.currentColumn();
  st.cursorRow = c.currentRow();
  for (;;) {
    st.editMaxLength = 10;
    editLine(s);
    c.newLine();
    if (st.skipInputRequested == TRUE_FLAG) return;
    if (st.editBuffer.empty()) return;
    const Single typedValue = console::parseNumber(st.editBuffer);
    if (typedValue < 0) {
      // Every negative reply asks for help; the help puts the cursor back at the reply field,
      // where the value in force (perhaps one the help built) is shown before asking again.
      if (s.showHelp) s.showHelp(s);
      c.writeNumber(st.entryValue);
      continue;
    }
    st.entryValue = typedValue;
    return;
  }
}

void askValue(Session& s, std::string_view question) {
  const console::Item items[] = {std::string(question), s.state.entryValue};
  s.console.writeTemplate(s.state.promptTemplate, items, false);
  promptValue(s);
}

void askValue(Session& s, std::string_view question, Single& field) {
  s.state.entryValue = field;
  askValue(s, question);
  field = s.state.entryValue;
}

std::string readTextReply(console::Console& console, std::string_view prompt) {
  static constexpr std::array<console::ItemKind, 1> kinds{console::ItemKind::Text};
  std::vector<console::Item> values = console.readLine(prompt, kinds);
  return std::get<std::string>(values.at(0));
}

Single readNumberReply(console::Console& console, std::string_view prompt) {
  static constexpr std::array<console::ItemKind, 1> kinds{console::ItemKind::Number};
  std::vector<console::Item> values = console.readLine(prompt, kinds);
  return std::get<Single>(values.at(0));
}

bool askForChart(Session& s, std::string_view question) {
  RunState& st = s.state;
  s.console.setCursor(25, 1);
  st.answer = readTextReply(s.console, question);
  st.pendingOption = console::parseNumber(st.answer);
  if (st.answer.empty()) st.answer = "N";
  return lowerInitial(st.answer) == "y";
}

}  // namespace hestiva::shell
