// Prompted value entry and the keystroke line editor behind every numeric question.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/number_forms.h"
#include "console/reply_editor.h"
#include "shell/run_state.h"
#include "shell/shell.h"

namespace hestiva::shell {

namespace {

constexpr unsigned char kLeft = 29;  // moves the cursor one column left, writing nothing

// F3 (skip the remaining input) or F2 (back to the main menu) has been pressed.
bool flagSet(const RunState& st) {
  return st.skipInputRequested == TRUE_FLAG || st.mainMenuRequested == TRUE_FLAG;
}

// The key that readKey gives as text: one character, or NUL and the scan code of an extended
// key.
console::KeyPress pressOf(const std::string& keyText) {
  const auto code = static_cast<std::uint8_t>(keyText.back());
  return keyText.size() == 2 ? console::KeyPress::extended(code)
                             : console::KeyPress::character(code);
}

// Shows what the editor says a key shows, and sounds its beep.
void showStep(console::Console& c, const console::LineStep& step) {
  if (step.sound == console::Sound::Beep) c.beep();
  switch (step.show) {
    case console::LineShow::Nothing:
      return;
    case console::LineShow::EraseLast:
      c.writeChar(kLeft);
      c.writeText(" ");
      c.writeChar(kLeft);
      return;
    case console::LineShow::Character:
      if (step.bright) c.setColor(15);
      c.writeText(std::string(1, static_cast<char>(step.shown)));
      if (step.bright) c.setColor(7);
      return;
  }
}

}  // namespace

void editLine(Session& s) {
  console::Console& c = s.console;
  RunState& st = s.state;
  st.editBuffer.clear();
  if (st.editMaxLength == 0) st.editMaxLength = 255;
  const auto maxLength =
      static_cast<std::size_t>(std::max(0, console::roundToInt(st.editMaxLength)));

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
    console::LineStep step = console::editLineKey(st.editBuffer, maxLength, pressOf(keyText));
    if (step.ended) return;
    showStep(c, step);
    st.editBuffer = std::move(step.buffer);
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
