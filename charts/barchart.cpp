#include "charts/barchart.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/basic_error.h"
#include "console/single.h"
#include "shell/shell.h"

namespace hestiva::charts {

namespace {

using console::Single;

// Code page 437 characters of the frame and the bars.
constexpr char kCross = static_cast<char>(197);
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kVertical = static_cast<char>(179);
constexpr std::uint8_t kFullBlock = 219;
constexpr std::uint8_t kDarkShade = 178;

// The frame's columns: the left side, the right side, and the first column a bar may fill.
constexpr int kLeftSide = 10;
constexpr int kRightSide = 76;
constexpr int kFirstBarColumn = 11;

// Columns 10 to 76: a cross every eight columns from 10 to 66, then two lines and a cross at 76.
std::string rule() {
  std::string text;
  for (int tick = 0; tick < 8; ++tick) {
    text += kCross;
    text.append(7, kHorizontal);
  }
  text.append(2, kHorizontal);
  text += kCross;
  return text;
}

void emptyFramedRow(console::Console& c) {
  c.tabTo(kLeftSide);
  c.writeText(std::string(1, kVertical));
  c.tabTo(kRightSide);
  c.writeText(std::string(1, kVertical));
  c.newLine();
}

// One item's row: the label, the frame, the bar up to its end column (none when the end falls
// before the first bar column), the value and the frame.
void writeBarRow(console::Console& c, const std::string& label, Single value, Single barScale,
                 std::uint8_t barGlyph) {
  const Single barEnd = console::intPart(value * barScale + 10.5f);

  c.writeText(label);
  c.tabTo(kLeftSide);
  c.writeText(std::string(1, kVertical));
  if (barEnd >= kFirstBarColumn) {
    const int lastColumn = console::roundToInt(barEnd);
    for (int column = kFirstBarColumn; column <= lastColumn; ++column) {
      c.writeText(std::string(1, static_cast<char>(barGlyph)));
    }
  }
  c.writeText(" ");
  c.writeNumber(value);
  c.tabTo(kRightSide);
  c.writeText(std::string(1, kVertical));
  c.newLine();
}

}  // namespace

void drawBarChart(shell::Session& s) {
  shell::RunState& st = s.state;
  console::Console& c = s.console;
  const int count = console::roundToInt(st.chartCount);

  c.setScreenMode(0);
  c.setWidth(80);
  c.setCursor(std::nullopt, std::nullopt, false);
  c.clearScreen();

  c.tabTo(28);
  c.writeText(st.chartTitle);

  // The label and value tables hold kBarItems items: the search for the largest value is the
  // first to reach beyond them, so the title is already on the screen at error 9.
  if (count > static_cast<int>(shell::kBarItems)) throw console::BasicError{9};

  Single barMax = 0;
  for (int i = 1; i <= count; ++i) {
    const Single value = st.barValue[static_cast<std::size_t>(i)];
    if (value > barMax) barMax = value;
  }

  c.setCursor(4, kLeftSide);
  c.writeText(rule());
  c.newLine();
  emptyFramedRow(c);

  // The largest value fills 41 columns (11 to 51).
  const Single barScale = 40.66667f / barMax;
  std::uint8_t barGlyph = kDarkShade;

  for (int i = 1; i <= count; ++i) {
    const auto item = static_cast<std::size_t>(i);
    // Items alternate between the full block (odd items) and the dark shade (even items).
    barGlyph = barGlyph == kDarkShade ? kFullBlock : kDarkShade;
    writeBarRow(c, st.barLabel[item], st.barValue[item], barScale, barGlyph);
  }

  emptyFramedRow(c);
  c.tabTo(kLeftSide);
  c.writeText(rule());
  c.newLine();

  c.newLine();
  shell::waitForKey(s);
}

}  // namespace hestiva::charts
