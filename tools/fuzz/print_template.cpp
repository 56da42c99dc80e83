// Fuzzes print templates: any template text with any value and text either formats or raises
// error 5 or 13, and a formatted number never shows "inf" or "nan" (nor any letter of them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/number_forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hestiva::console;
  if (size < 5) return 0;
  float v = 0.0f;
  std::memcpy(&v, data, 4);
  const std::uint8_t shape = data[4];
  const std::string tmpl(reinterpret_cast<const char*>(data + 5), size - 5);
  if (!(v == v) || v > 1.7e38f || v < -1.7e38f) v = 1.0f;  // Single never holds these
  std::vector<Item> items;
  for (int k = 0; k < (shape & 3) + 1; ++k) {
    if (shape & (4 << k)) {
      items.emplace_back(std::string(tmpl.substr(0, static_cast<std::size_t>(k))));
    } else {
      items.emplace_back(Single(v));
    }
  }
  try {
    const std::string out = formatTemplate(tmpl, items);
    // The texts come from the template, so when it holds none of the letters of "inf" and "nan"
    // any such letters in the output come from a number.
    if (tmpl.find_first_of("infaINFA") == std::string::npos &&
        out.find_first_of("infaINFA") != std::string::npos) {
      std::abort();
    }
  } catch (const BasicError& e) {
    if (e.number != 5 && e.number != 13) std::abort();
  }
  return 0;
}
