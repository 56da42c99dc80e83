#pragma once
// Test support for the chart, welcome and help screens: a host that feeds a list of key presses
// and keeps the screen it was shown at every wait, and helpers that read rows of text and check
// lines drawn into the pixel model.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "console/screen.h"
#include "shell/run_state.h"
#include "shell/session.h"
#include "tests/support/memory_file_system.h"

namespace hestiva::testing_support {

// Thrown when the program waits for a key and none is left.
struct OutOfKeys {};

class RecordingHost : public console::Host {
 public:
  std::deque<console::KeyPress> keys;
  std::vector<console::Screen> waits;  // the screen as shown when each wait began
  std::optional<console::Screen> lastShown;

  void type(std::initializer_list<console::KeyPress> presses) {
    keys.insert(keys.end(), presses.begin(), presses.end());
  }
  void typeText(const std::string& text) {
    for (const char c : text)
      keys.push_back(console::KeyPress::character(static_cast<std::uint8_t>(c)));
  }

  void present(const console::Screen& screen) override { lastShown = screen; }
  std::optional<console::KeyPress> waitInput(
      std::optional<std::chrono::milliseconds> /*timeout*/) override {
    if (lastShown) waits.push_back(*lastShown);
    if (keys.empty()) throw OutOfKeys{};
    const console::KeyPress k = keys.front();
    keys.pop_front();
    return k;
  }
  void beep(int /*frequencyHz*/, int /*milliseconds*/) override {}
  console::LocalTime now() override { return {}; }
};

inline console::KeyPress key(char c) {
  return console::KeyPress::character(static_cast<std::uint8_t>(c));
}
inline console::KeyPress f1() {
  return console::KeyPress::extended(console::scan::F1);
}

// Console, run state and session wired together for one routine under test.
struct Rig {
  RecordingHost host;
  console::Console console{host};
  shell::RunState state;
  hestiva::testing::MemoryFileSystem files;
  shell::Session session{console, state, files};
};

// The characters of row r (1-based) of page p, the whole width.
inline std::string rowText(const console::Screen& screen, int page, int r) {
  std::string text;
  for (int c = 1; c <= screen.width; ++c) text += static_cast<char>(screen.cell(page, r, c).code);
  return text;
}
inline std::string visibleRow(const console::Screen& screen, int r) {
  return rowText(screen, screen.visiblePage, r);
}
// text padded with spaces to the width.
inline std::string padded(const std::string& text, int width) {
  std::string out = text;
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

inline bool lit(const console::Screen& screen, int x, int y) {
  if (x < 0 || y < 0 || x >= screen.pixelWidth || y >= screen.pixelHeight) return false;
  return screen.pixel(x, y) != 0;
}
// A lit pixel at (x, y) or next to it.
inline bool litNear(const console::Screen& screen, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (lit(screen, x + dx, y + dy)) return true;
  return false;
}

struct Segment {
  console::Point from;
  console::Point to;
};

// Both end pixels are lit, and so is the straight path between them (a pixel of the path or
// its neighbour, whatever stepping method drew it).
inline bool segmentDrawn(const console::Screen& screen, const Segment& s) {
  if (!lit(screen, s.from.x, s.from.y) || !lit(screen, s.to.x, s.to.y)) return false;
  const int steps = std::max(std::abs(s.to.x - s.from.x), std::abs(s.to.y - s.from.y));
  for (int k = 0; k <= steps; ++k) {
    const double t = steps == 0 ? 0.0 : static_cast<double>(k) / steps;
    const int x = static_cast<int>(std::lround(s.from.x + t * (s.to.x - s.from.x)));
    const int y = static_cast<int>(std::lround(s.from.y + t * (s.to.y - s.from.y)));
    if (!litNear(screen, x, y)) return false;
  }
  return true;
}

// Distance of pixel (x, y) from the segment.
inline double distanceTo(const Segment& s, int x, int y) {
  const double ax = s.from.x, ay = s.from.y, bx = s.to.x, by = s.to.y;
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 == 0.0 ? 0.0 : ((x - ax) * dx + (y - ay) * dy) / len2;
  t = std::clamp(t, 0.0, 1.0);
  const double px = ax + t * dx - x, py = ay + t * dy - y;
  return std::sqrt(px * px + py * py);
}

// True when the pixel lies in a text cell that holds a visible character (a console may draw
// the characters of a graphics screen into the pixels).
inline bool inTextCell(const console::Screen& screen, int x, int y) {
  const int r = y / 8 + 1, c = x / 8 + 1;
  if (r > console::kRows || c > screen.width) return false;
  return screen.cell(0, r, c).code != ' ';
}

}  // namespace hestiva::testing_support
