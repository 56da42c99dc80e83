#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>

#include "console/cp437.h"
#include "hosts/pixels/frame.h"
#include "hosts/web/screen_text.h"

// The page's side of the host: Module.page, set up by page.js before the program starts.

// clang-format off
// The pictures are RGBA bytes, copied out of the module's memory for the page to keep.
EM_JS(void, hestiva_show, (const std::uint8_t* steady, const std::uint8_t* hidden, int bytes,
                           const char* text, int cursorRow, int cursorColumn), {
  const copy = (at) => at ? new Uint8ClampedArray(HEAPU8.slice(at, at + bytes).buffer) : null;
  Module.page.show(copy(steady), copy(hidden), UTF8ToString(text), cursorRow, cursorColumn);
});
// Resolves with the next key: 0x200000 + scan code for an extended key, else the Unicode
// character (control codes as themselves); -1 when the timeout (ms, -1 for none) passes.
EM_ASYNC_JS(int, hestiva_next_key, (int timeoutMs), {
  return await Module.page.nextKey(timeoutMs);
});
EM_JS(void, hestiva_beep, (int frequencyHz, int milliseconds), {
  Module.page.beep(frequencyHz, milliseconds);
});
EM_JS(void, hestiva_ended, (int status), {
  Module.page.ended(status);
});
// clang-format on

namespace hestiva::web {
namespace {

constexpr int kExtendedKey = 0x200000;

void toRgba(const std::vector<std::uint8_t>& indices, std::vector<std::uint8_t>& out) {
  out.resize(indices.size() * 4);
  std::size_t k = 0;
  for (const std::uint8_t index : indices) {
    const std::uint32_t rgb = pixels::paletteRgb(index);
    out[k++] = static_cast<std::uint8_t>(rgb >> 16);
    out[k++] = static_cast<std::uint8_t>(rgb >> 8);
    out[k++] = static_cast<std::uint8_t>(rgb);
    out[k++] = 255;
  }
}

}  // namespace

WebHost::WebHost(pixels::Glyphs glyphs) : glyphs_(std::move(glyphs)) {}

void WebHost::present(const console::Screen& screen) {
  toRgba(pixels::drawFrame(screen, glyphs_, {true, true}), steady_);
  const bool blinks = pixels::screenBlinks(screen);
  if (blinks) toRgba(pixels::drawFrame(screen, glyphs_, {false, false}), hidden_);
  const std::string text = screenText(screen);
  const auto cursor = shownCursor(screen);
  hestiva_show(steady_.data(), blinks ? hidden_.data() : nullptr, static_cast<int>(steady_.size()),
               text.c_str(), cursor ? cursor->row : 0, cursor ? cursor->column : 0);
}

std::optional<console::KeyPress> WebHost::waitInput(
    std::optional<std::chrono::milliseconds> timeout) {
  for (;;) {
    const int ms =
        timeout ? static_cast<int>(std::max<std::chrono::milliseconds::rep>(timeout->count(), 0))
                : -1;
    const int key = hestiva_next_key(ms);
    if (key < 0) return std::nullopt;
    if (key >= kExtendedKey) {
      return console::KeyPress::extended(static_cast<std::uint8_t>(key - kExtendedKey));
    }
    if (key < 32) return console::KeyPress::character(static_cast<std::uint8_t>(key));
    if (const auto code = console::unicodeToCp437(static_cast<char32_t>(key))) {
      return console::KeyPress::character(*code);
    }
    // A character the screen's set lacks: no key. Without a timeout, wait on.
    if (timeout) return std::nullopt;
  }
}

void WebHost::beep(int frequencyHz, int milliseconds) {
  hestiva_beep(frequencyHz, milliseconds);
}

console::LocalTime WebHost::now() {
  return console::localTimeNow();
}

void WebHost::ended(int status) {
  hestiva_ended(status);
}

}  // namespace hestiva::web
