#pragma once
// Failure messages show a number in its free form (" 1.5", "-20558000"), as the program would.
#include <ostream>

#include "console/number_forms.h"
#include "console/single.h"

namespace hestiva::console {

inline void PrintTo(Single v, std::ostream* out) {
  *out << freeForm(v);
}

}  // namespace hestiva::console
