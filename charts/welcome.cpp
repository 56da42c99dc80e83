#include "charts/welcome.h"

#include <array>
#include <cstddef>
#include <utility>

#include "console/single.h"

namespace hestiva::charts {

namespace {

using console::Point;
using console::Single;

// Corner j (1-8) of a box: multiples of scaleX to the left of baseX and of scaleY below baseY.
// Corners 1-4 are the front square; 7, 5, 6, 8 the same square moved back and to the left.
// clang-format off
constexpr std::array<std::pair<float, float>, 9> kCornerOffset = {{
    {0.0f, 0.0f},
    {0.0f, 0.0f}, {5.5f, 0.0f}, {5.5f, 5.5f}, {0.0f, 5.5f},
    {8.5f, 1.5f}, {8.5f, 7.0f}, {3.0f, 1.5f}, {3.0f, 7.0f},
}};
// The twelve edges of a box, each drawn from its first corner to its second.
constexpr std::array<std::pair<int, int>, 12> kEdges = {{
    {1, 2}, {2, 3}, {3, 4}, {4, 1}, {2, 5}, {5, 6}, {6, 3}, {5, 7}, {7, 8}, {8, 6}, {1, 7}, {4, 8},
}};
// clang-format on

using Corners = std::array<Point, 9>;  // corners 1-8, element 0 unused

void drawWireFrame(console::Console& con) {
  Single baseX = 400;
  Single baseY = 50;
  const Single shiftX = 62.2f;
  const Single shiftY = 20;
  Single scaleX = 57.5f;
  Single scaleY = 25;

  baseX = baseX + shiftX;
  baseY = baseY - shiftY;

  std::array<Corners, 3> corner{};  // boxes 1 and 2, element 0 unused
  for (std::size_t boxIndex = 1; boxIndex <= 2; ++boxIndex) {
    scaleX = scaleX * 0.4f;
    scaleY = scaleY * 0.4f;
    baseX = baseX - shiftX;
    baseY = baseY + shiftY;
    for (std::size_t j = 1; j <= 8; ++j) {
      const Single x = baseX - scaleX * kCornerOffset[j].first;
      const Single y = scaleY * kCornerOffset[j].second + baseY;
      corner[boxIndex][j] = Point{console::roundToInt(x), console::roundToInt(y)};
    }
    for (const auto& [from, to] : kEdges) {
      con.drawLine(corner[boxIndex][static_cast<std::size_t>(from)],
                   corner[boxIndex][static_cast<std::size_t>(to)]);
    }
  }
  for (std::size_t j = 1; j <= 8; ++j) con.drawLine(corner[1][j], corner[2][j]);
}

}  // namespace

void showWelcome(shell::Session& s) {
  console::Console& con = s.console;

  // The 320-dot mode with its background and palette, then at once the 640-dot mode: what is
  // drawn is white on black, 80 columns.
  con.clearScreen();
  con.setScreenMode(1);
  con.setColor(5, 1);
  con.setWidth(80);

  con.setCursor(2, 36);
  con.writeText("WELCOME TO");
  con.newLine();
  con.setCursor(5, 25);
  con.writeText("Corvath");
  con.newLine();
  con.setCursor(18, 14);
  con.writeText("Presenting ");
  con.writeText("Hestiva ");
  con.writeText("for the IBM Personal Computer");
  con.newLine();
  con.setCursor(19, 32);
  con.writeText("Version 1.20");
  con.newLine();

  con.setCursor(23, 10);
  if (s.state.monochromeDisplay == shell::TRUE_FLAG) {
    con.writeText("When ready, hit any key.");
  } else {
    drawWireFrame(con);
    con.host().describePicture({"WELCOME TO Corvath", {}});
    con.writeText("  ");
    con.setCursor(24, 10);
    con.writeText("");
    con.setCursor(25, 28);
    con.writeText("When ready, hit any key.");
  }

  // The key only ends the screen: a digit here does not start an option.
  (void)con.waitKey();
}

}  // namespace hestiva::charts
