// Fuzzes the number grammar: any text either reads as a finite single value or raises
// error 6; the scan never runs past the text; the value's free-form text is short.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/number_forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hestiva::console;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const NumberScan scan = scanNumber(text);
  if (scan.end > text.size()) std::abort();
  if (!scan.overflow && !std::isfinite(scan.value)) std::abort();
  try {
    const Single v = parseNumber(text);
    if (!std::isfinite(v.value())) std::abort();
    // Every value has a free-form text of at most 13 characters.
    const std::string t = freeForm(v);
    if (t.empty() || t.size() > 13) std::abort();
  } catch (const BasicError& e) {
    if (e.number != 6) std::abort();
  }
  return 0;
}
