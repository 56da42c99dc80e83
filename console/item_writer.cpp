// The item writer on the screen: text and number items, print zones, tabs, line ends, templates.
#include <string>

#include "console/console.h"
#include "console/console_detail.h"

namespace hestiva::console {

namespace {

// Lays out printed items on the current line, breaking it when an item or zone would not fit. The
// public calls run waiting key handlers first, then pass the work to inner methods that measure
// from the cursor column. Columns count from 1.
constexpr int kZone = 14;  // a print zone's width

}  // namespace

void Console::textItem(std::string_view text) {
  const int c = screen_.cursorColumn;
  // At width 80, five characters from column 76 just fit and six move to the next line. At column
  // 1 even an overlong text starts where it is.
  if (c > 1 && c - 1 + static_cast<int>(text.size()) > screen_.width) lineEnd();
  putText(text);
}

void Console::numberItem(Single v) {
  const std::string text = freeForm(v);
  const int c = screen_.cursorColumn;
  // The extra 1 keeps room for the trailing space.
  if (c > 1 && c - 1 + static_cast<int>(text.size()) + 1 > screen_.width) lineEnd();
  putText(text);
  putChar(' ');
}

void Console::zone() {
  const int c = screen_.cursorColumn;
  const int next = ((c - 1) / kZone + 1) * kZone + 1;
  // A zone must fit whole: at width 80, column 57 leads to 71, which would need column 84, so the
  // line ends instead.
  if (next + kZone - 1 > screen_.width) {
    lineEnd();
    return;
  }
  while (screen_.cursorColumn < next) putChar(' ');
}

void Console::tab(int column) {
  const int n = std::max(column, 1);
  // Columns beyond the width wrap round: 85 at width 80 becomes 5.
  const int target = (n - 1) % screen_.width + 1;
  if (screen_.cursorColumn > target) lineEnd();
  while (screen_.cursorColumn < target) putChar(' ');
}

void Console::writeText(std::string_view text) {
  dispatchEvents();
  textItem(text);
}

void Console::writeNumber(Single v) {
  dispatchEvents();
  numberItem(v);
}

void Console::tabTo(int column) {
  dispatchEvents();
  tab(column);
}

void Console::nextZone() {
  dispatchEvents();
  zone();
}

void Console::newLine() {
  dispatchEvents();
  lineEnd();
}

void Console::writeTemplate(std::string_view tmpl, std::span<const Item> items,
                            bool lineEndWanted) {
  dispatchEvents();
  putText(formatTemplate(tmpl, items));
  if (lineEndWanted) lineEnd();
}

void Console::writeChar(std::uint8_t code) {
  dispatchEvents();
  putChar(code);
}

std::string writeStopText(Console& console, int errorNumber) {
  std::string text(errorText(errorNumber));
  console.newLine();
  console.writeText(text);
  console.newLine();
  console.present();
  return text;
}

}  // namespace hestiva::console
