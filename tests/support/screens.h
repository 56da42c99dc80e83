#pragma once
// Screens built by hand for the host tests, as the console hands them over: every page of the
// text grid blank (spaces, 7 on 0), and in a graphics mode an empty pixel screen.
#include <cstddef>

#include "console/screen.h"

namespace hestiva::testing {

inline console::Screen blankTextScreen(int width = 80) {
  console::Screen s;
  s.width = width;
  for (auto& page : s.pages)
    page.assign(static_cast<std::size_t>(console::kRows * width), console::kBlankCell);
  return s;
}

// The 320-dot mode with its 40-column grid, or the 640-dot mode with its 80-column grid.
inline console::Screen blankGraphicsScreen(console::ScreenMode mode) {
  const bool dots320 = mode == console::ScreenMode::Graphics320;
  console::Screen s = blankTextScreen(dots320 ? 40 : 80);
  s.mode = mode;
  s.pixelWidth = dots320 ? 320 : 640;
  s.pixelHeight = 200;
  s.pixels.assign(static_cast<std::size_t>(s.pixelWidth * s.pixelHeight), 0);
  return s;
}

}  // namespace hestiva::testing
