// Fuzzes reply-line input: any key presses typed at a question asking for any list of numbers
// and texts either give one value of each wanted kind (numbers finite) or run out of keys while
// the console waits for more (the script host's end). Nothing else may escape: no run-time
// error, no crash, no endless loop.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "console/console.h"
#include "hosts/script/script_host.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hestiva;
  using console::ItemKind;
  if (size < 1) return 0;
  // The first byte: bits 0-1 the number of values wanted less one, bits 2-5 their kinds (set:
  // text), bits 6-7 where the question starts (row 1, the middle, row 24, row 25).
  const std::uint8_t shape = data[0];
  std::vector<ItemKind> kinds;
  for (int k = 0; k <= (shape & 3); ++k) {
    kinds.push_back((shape >> (2 + k)) & 1 ? ItemKind::Text : ItemKind::Number);
  }
  static constexpr int kStartRow[4] = {1, 12, 24, 25};
  fuzz::InputSession session(fuzz::keysFromBytes(data + 1, size - 1));
  console::Console& console = session.console();
  console.setCursor(kStartRow[shape >> 6], 1);
  try {
    const std::vector<console::Item> values = console.readLine("Value", kinds);
    if (values.size() != kinds.size()) std::abort();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      if (kinds[k] == ItemKind::Text) {
        const std::string* text = std::get_if<std::string>(&values[k]);
        if (text == nullptr || text->size() > 255) std::abort();
      } else {
        const console::Single* number = std::get_if<console::Single>(&values[k]);
        if (number == nullptr || !std::isfinite(number->value())) std::abort();
      }
    }
  } catch (const hosts::ScriptEnded&) {
  }
  // The cursor stays on the screen.
  const console::Screen& screen = console.screen();
  if (screen.cursorRow < 1 || screen.cursorRow > 25) std::abort();
  if (screen.cursorColumn < 1 || screen.cursorColumn > screen.width) std::abort();
  return 0;
}
