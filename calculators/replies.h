#pragma once
// Small pieces the calculator dialogues share: a letter or yes/no reply read as one text value,
// and a table index taken from a code held as a number.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/single.h"

namespace hestiva::calculators {

// Writes the prompt and "? ", reads one reply line and returns it as one text value.
inline std::string readTextReply(console::Console& console, std::string_view prompt) {
  static constexpr std::array<console::ItemKind, 1> kinds{console::ItemKind::Text};
  std::vector<console::Item> values = console.readLine(prompt, kinds);
  return std::get<std::string>(values.at(0));
}

// The element of a 1-based table chosen by a code such as unitSystem or fuelType.
inline std::size_t tableIndex(console::Single code) {
  return static_cast<std::size_t>(console::roundToInt(code));
}

}  // namespace hestiva::calculators
