#pragma once
// The run-time error number a step raises, for tests that check which error a call gives.
#include <functional>

#include "console/basic_error.h"

namespace hestiva::console {

// Runs step and returns the number of the BasicError it raised, or 0 when it raised none.
inline int errorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const BasicError& e) {
    return e.number;
  }
  return 0;
}

}  // namespace hestiva::console
