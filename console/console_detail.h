#pragma once
// What the console's own files share and nobody else uses.
#include <cstddef>

#include "console/basic_error.h"

namespace hestiva::console::detail {

inline constexpr int kScrollRows = 24;  // rows 1-24 scroll; row 25 never does

[[noreturn]] inline void illegalCall() {
  throw BasicError{5};
}

inline std::size_t index(int n) {
  return static_cast<std::size_t>(n);
}

}  // namespace hestiva::console::detail
