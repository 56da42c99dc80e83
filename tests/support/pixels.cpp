/*
 * Tests of drawn lines and characters, dot by dot. The path check samples the ideal line and looks
 * around each sample, and every such probe ends in the one bounds test, so samples beside the
 * screen's edge need no care. The distance and text-cell checks stand apart and read no pixels.
 */
#include "tests/support/pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hestiva::testing {

bool lit(const console::Screen& screen, int x, int y) {
  if (x < 0 || y < 0 || x >= screen.pixelWidth || y >= screen.pixelHeight) return false;
  return screen.pixel(x, y) != 0;
}

bool litNear(const console::Screen& screen, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (lit(screen, x + dx, y + dy)) return true;
  return false;
}

bool segmentDrawn(const console::Screen& screen, const Segment& s) {
  if (!lit(screen, s.from.x, s.from.y) || !lit(screen, s.to.x, s.to.y)) return false;
  // The longer axis sets the sample count, so neighbouring samples differ by at most one dot on
  // each axis: (0,0) to (4,2) takes steps 0 to 4.
  const int steps = std::max(std::abs(s.to.x - s.from.x), std::abs(s.to.y - s.from.y));
  for (int k = 0; k <= steps; ++k) {
    const double t = steps == 0 ? 0.0 : static_cast<double>(k) / steps;
    const int x = static_cast<int>(std::lround(s.from.x + t * (s.to.x - s.from.x)));
    const int y = static_cast<int>(std::lround(s.from.y + t * (s.to.y - s.from.y)));
    if (!litNear(screen, x, y)) return false;
  }
  return true;
}

double distanceTo(const Segment& s, int x, int y) {
  const double ax = s.from.x, ay = s.from.y, bx = s.to.x, by = s.to.y;
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 == 0.0 ? 0.0 : ((x - ax) * dx + (y - ay) * dy) / len2;
  // Beyond either end the nearest point is that end.
  t = std::clamp(t, 0.0, 1.0);
  const double px = ax + t * dx - x, py = ay + t * dy - y;
  return std::sqrt(px * px + py * py);
}

bool inTextCell(const console::Screen& screen, int x, int y) {
  const int r = y / 8 + 1, c = x / 8 + 1;
  if (r > console::kRows || c > screen.width) return false;
  return screen.cell(0, r, c).code != ' ';
}

}  // namespace hestiva::testing
