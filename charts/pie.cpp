#include "charts/pie.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "console/basic_error.h"
#include "console/single.h"
#include "shell/shell.h"

namespace hestiva::charts {

namespace {

using console::BasicError;
using console::Point;
using console::Single;

// The chart's fixed geometry, in pixels of the 320-dot screen.
constexpr int kCentreX = 160;
constexpr int kCentreY = 100;
constexpr int kRadius = 44;
constexpr float kAspect = 0.92f;

// Steps 2 to 7 on the graphics screen: title, ellipse, slices and labels, the closing wait.
void drawAndWait(shell::Session& s, Single count, Single pieTotal) {
  console::Console& con = s.console;
  shell::RunState& st = s.state;

  con.setScreenMode(1);
  con.clearScreen();

  const Single titleLength = static_cast<int>(st.chartTitle.size());
  con.setCursor(1, console::roundToInt(Single(20) - console::intPart(titleLength * 0.5f + 0.5f)));
  con.writeText(st.chartTitle);
  con.newLine();

  con.drawCircle({kCentreX, kCentreY}, kRadius, std::nullopt, kAspect);

  // The slices in words for hosts that can give them beside the picture: each label with the
  // share of the turn its slice takes.
  console::PictureText words{st.chartTitle, {}};
  Single sliceStart = 0;
  for (Single i = 1; i <= count; i += 1) {
    const std::size_t k = shell::tableIndex(i, shell::kPieItems);
    const Single sliceEnd = st.pieValue[k] * 6.28318f / pieTotal + sliceStart;
    const Single x = console::cos(sliceEnd) * Single(kRadius) + Single(kCentreX);
    const Single y = console::sin(sliceEnd) * Single(kRadius) * kAspect + Single(kCentreY);
    con.drawLine(Point{kCentreX, kCentreY}, Point{console::roundToInt(x), console::roundToInt(y)});

    const Single middle = (sliceEnd - sliceStart) * 0.5f + sliceStart;
    Single labelX = Single(kRadius + 4) * console::cos(middle) + Single(kCentreX);
    const Single labelY = Single(kRadius + 4) * console::sin(middle) + Single(kCentreY);

    // Labels on the right start at the point, labels on the left end at it; in the centre band
    // the shift is a fraction of a pixel only.
    const std::string shortLabel = st.pieLabel[k].substr(0, 12);
    const Single length = static_cast<int>(shortLabel.size());
    if (labelX > Single(170)) {
      // unchanged
    } else if (labelX >= Single(150)) {
      labelX = labelX - length * 0.0625f;
    } else {
      labelX = labelX - length * Single(8);
    }

    const Single row = console::intPart(labelY * 0.125f) + Single(1);
    const Single column = console::intPart(labelX * 0.125f) + Single(1);
    con.setCursor(console::roundToInt(row), console::roundToInt(column));
    con.writeText(shortLabel);
    con.newLine();

    char share[32];
    const Single percent = (sliceEnd - sliceStart) / 6.28318f * Single(100);
    std::snprintf(share, sizeof share, "%.1f%%", static_cast<double>(percent.value()));
    words.items.push_back({st.pieLabel[k], share});

    sliceStart = sliceEnd;
  }
  con.host().describePicture(words);

  con.setCursor(25, 1);
  con.writeText("     When ready, hit any key.");

  st.pendingOption = shell::optionOfPauseKey(con.waitKey());
}

}  // namespace

void drawPieChart(shell::Session& s) {
  shell::RunState& st = s.state;
  const Single count = st.chartCount;

  Single pieTotal = 0;
  for (Single i = 1; i <= count; i += 1)
    pieTotal = pieTotal + st.pieValue[shell::tableIndex(i, shell::kPieItems)];

  try {
    drawAndWait(s, count, pieTotal);
  } catch (const BasicError&) {
    // The error line of the recovery belongs on an 80-column text screen: leave the graphics
    // screen (or the 40-column text screen a help page left behind) before passing the error on.
    // No key handler may run on the way.
    s.console.suspendEvents(true);
    s.console.setWidth(80);
    s.console.setScreenMode(0, 0, 0, 0);
    s.console.suspendEvents(false);
    throw;
  }

  s.console.clearScreen();
  s.console.setWidth(80);
}

}  // namespace hestiva::charts
