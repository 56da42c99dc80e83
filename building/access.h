#pragma once
// Small pieces the building routines share: table indexes taken from numbers held in the run
// state, and the one-number reply of readLine (a one-text reply is shell::readTextReply).
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

#include "console/basic_error.h"
#include "console/console.h"
#include "console/single.h"
#include "shell/run_state.h"

namespace hestiva::building {

// The element of a 1-based table of size n chosen by a number: rounded to the nearest whole
// number (halves away from zero); outside 0..n it is error 9 ("Subscript out of range"), never
// a read beyond the table.
inline std::size_t tableIndex(console::Single index, std::size_t n) {
  const float v = index.value();
  if (!(v > -0.5f) || !(v < static_cast<float>(n) + 0.5f)) throw console::BasicError{9};
  return static_cast<std::size_t>(console::roundToInt(index));
}
inline std::size_t surfaceIndex(console::Single i) {
  return tableIndex(i, shell::kSurfaceSlots);
}
inline std::size_t unitIndex(const shell::RunState& state) {
  return tableIndex(state.unitSystem, 2);
}

// A number taken to the nearest whole number, halves going up (2.5 -> 3, -0.5 -> 0, -1.5 -> -1).
// Computed in double, where x + 0.5 is exact for every single x.
inline console::Single roundHalfUp(console::Single x) {
  const double whole = std::floor(x.toDouble() + 0.5);
  return console::Single(static_cast<float>(whole));
}

}  // namespace hestiva::building
