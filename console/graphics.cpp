// The graphics modes: screen modes and pages, lines and ellipses.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/console.h"
#include "console/console_detail.h"

namespace hestiva::console {

using detail::illegalCall;
using detail::index;

// Switches the screen between text and 320-dot graphics and draws lines and ellipses into
// screen_.pixels. The drawing calls serve pending key events, then raise error 5 for text mode or
// a bad colour before a pixel changes. The last point links the calls: entering a mode sets it to
// the centre, a line or ellipse moves it, and a line without a start begins there.
Point Console::centre() const {
  return screen_.mode == ScreenMode::Graphics640 ? Point{320, 100} : Point{160, 100};
}

// The mode must be stored before centre() runs, since centre() picks the new last point from it.
void Console::enterMode(ScreenMode mode, int width) {
  screen_.mode = mode;
  screen_.width = width;
  screen_.activePage = 0;
  screen_.visiblePage = 0;
  screen_.background = 0;
  screen_.palette = 1;
  attr_ = 7;
  resetPages();
  screen_.cursorRow = 1;
  screen_.cursorColumn = 1;
  lastPoint_ = centre();
}

void Console::setScreenMode(std::optional<int> mode, std::optional<int> /*colourSwitch*/,
                            std::optional<int> activePage, std::optional<int> visiblePage) {
  dispatchEvents();
  const int m = mode.value_or(lastMode_);
  const int active = activePage.value_or(lastActive_);
  const int visible = visiblePage.value_or(active);
  if (m != 0 && m != 1) illegalCall();
  // A monochrome adapter has no graphics mode: the request leaves text mode in place.
  const bool graphics = m == 1 && !screen_.monochrome;
  ScreenMode target = ScreenMode::Text;
  int width = screen_.width;
  int pages = 1;
  if (graphics) {
    target = ScreenMode::Graphics320;
    width = 40;
  } else {
    // Text mode keeps the width: 40 columns straight after the 320-dot mode.
    if (screen_.mode == ScreenMode::Graphics320) width = 40;
    if (screen_.mode == ScreenMode::Graphics640) width = 80;
    pages = width == 80 ? 4 : 8;
  }
  // Checked before anything is stored, so a refused call leaves mode and pages alone. A remembered
  // page counts too: after text page 5, entering graphics with the page left out is error 5.
  if (active < 0 || active >= pages || visible < 0 || visible >= pages) illegalCall();
  lastMode_ = m;
  lastActive_ = active;
  // Asking for the current mode again skips the reset, so only the pages change.
  if (target != screen_.mode) enterMode(target, width);
  screen_.activePage = active;
  screen_.visiblePage = visible;
}

void Console::requireGraphics() const {
  if (screen_.mode == ScreenMode::Text) illegalCall();
}

// Also the highest colour the drawing calls accept: 0-3 or 0-1.
int Console::defaultColour() const {
  return screen_.mode == ScreenMode::Graphics320 ? 3 : 1;
}

Point Console::clampPoint(Point p) const {
  return Point{std::clamp(p.x, 0, screen_.pixelWidth - 1),
               std::clamp(p.y, 0, screen_.pixelHeight - 1)};
}

// Points off the screen are dropped, so an ellipse may extend past the edges.
void Console::plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= screen_.pixelWidth || y >= screen_.pixelHeight) return;
  screen_.pixels[index(y * screen_.pixelWidth + x)] = static_cast<std::uint8_t>(colour);
}

void Console::drawLine(std::optional<Point> start, Point end, std::optional<int> colour) {
  dispatchEvents();
  requireGraphics();
  const int c = colour.value_or(defaultColour());
  if (c < 0 || c > defaultColour()) illegalCall();
  const Point a = clampPoint(start.value_or(lastPoint_));
  const Point b = clampPoint(end);
  // Incremental line: both end pixels and one pixel per step along the longer axis.
  const int dx = std::abs(b.x - a.x);
  // Kept negative, so err balances both axes. From (0,0) to (4,2), err starts at 2 and the pixels
  // are (0,0), (1,1), (2,1), (3,2), (4,2).
  const int dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1;
  const int sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x;
  int y = a.y;
  for (;;) {
    plot(x, y, c);
    if (x == b.x && y == b.y) break;
    // Taken once, so both tests see the error from before this step.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  lastPoint_ = b;
}

void Console::drawCircle(Point centrePoint, int radius, std::optional<int> colour, float aspect) {
  dispatchEvents();
  requireGraphics();
  const int c = colour.value_or(defaultColour());
  if (c < 0 || c > defaultColour()) illegalCall();
  // The negated comparison also refuses NaN.
  if (radius < 0 || !(aspect >= 0.0f) || !std::isfinite(aspect)) illegalCall();
  // The aspect acts as the nearest multiple of 1/256.
  const double steps = static_cast<double>(std::lround(aspect * 256.0f));
  const double a = steps / 256.0;
  const double r = static_cast<double>(radius);
  double rx = r;
  double ry = r;
  // The radius is the longer half-axis: radius 40 gives 40 by 20 at aspect 0.5, and 20 by 40 at
  // aspect 2.
  if (a < 1.0) {
    ry = r * a;
  } else {
    rx = r / a;
  }
  const int cx = centrePoint.x;
  const int cy = centrePoint.y;
  const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
  // A point of the outline in each quarter.
  const auto plotMirrored = [&](int x, int y) {
    plot(cx + x, cy + y, c);
    plot(cx - x, cy + y, c);
    plot(cx + x, cy - y, c);
    plot(cx - x, cy - y, c);
  };
  // The outline, walked once along each axis so that it has no gaps where it is steep.
  for (int x = 0; x <= static_cast<int>(rx); ++x) {
    // Radius 0 would divide by zero here; instead it plots just the centre.
    const double t = rx > 0.0 ? static_cast<double>(x) / rx : 0.0;
    plotMirrored(x, round(ry * std::sqrt(std::max(0.0, 1.0 - t * t))));
  }
  // With half-axes 40 and 20, the first walk goes from row 4 at x 39 to row 0 at x 40; this one
  // fills rows 1-3.
  for (int y = 0; y <= static_cast<int>(ry); ++y) {
    const double t = ry > 0.0 ? static_cast<double>(y) / ry : 0.0;
    plotMirrored(round(rx * std::sqrt(std::max(0.0, 1.0 - t * t))), y);
  }
  // Stored unclamped; drawLine clamps it when starting from it.
  lastPoint_ = centrePoint;
}

}  // namespace hestiva::console
