#pragma once
// Small pieces the calculator dialogues share: a letter or yes/no reply read as one text value.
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

}  // namespace hestiva::calculators
