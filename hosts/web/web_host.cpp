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
// The place of the question is the cursor's even while it is hidden; the picture's words are
// its title, then a label and a share per line, tab between (empty: no picture in words).
EM_JS(void, hestiva_show, (const std::uint8_t* steady, const std::uint8_t* hidden, int bytes,
                           const char* text, int cursorRow, int cursorColumn, int questionRow,
                           int questionColumn, const char* picture), {
  const copy = (at) => at ? new Uint8ClampedArray(HEAPU8.slice(at, at + bytes).buffer) : null;
  Module.page.show(copy(steady), copy(hidden), UTF8ToString(text), cursorRow, cursorColumn,
                   questionRow, questionColumn, UTF8ToString(picture));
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

// Whether the screen's character set has this Unicode character, for the page to drop what a
// paste holds that the program could not show.
extern "C" EMSCRIPTEN_KEEPALIVE int hestiva_can_show(int character) {
  if (character < 32 || character > 0x10FFFF) return 0;
  return hestiva::console::unicodeToCp437(static_cast<char32_t>(character)) ? 1 : 0;
}

namespace hestiva::web {
namespace {

constexpr int kExtendedKey = 0x200000;

// A text of the program as UTF-8 for the page, control codes as spaces (they would break the
// lines of the picture's words).
void appendText(std::string& out, const std::string& cp437) {
  for (const char c : cp437) {
    const auto code = static_cast<std::uint8_t>(c);
    console::appendUtf8(out, code < 32 ? U' ' : console::cp437ToUnicode(code));
  }
}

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
  // The question is where the program will take the reply: the cursor's place on the page
  // shown, whether or not the cursor shows there.
  const bool onShownPage =
      screen.mode != console::ScreenMode::Text || screen.visiblePage == screen.activePage;
  const bool inside = screen.cursorRow >= 1 && screen.cursorRow <= console::kRows &&
                      screen.cursorColumn >= 1 && screen.cursorColumn <= screen.width;
  const bool question = onShownPage && inside;
  // Words given for a picture belong to the graphics mode of the first screen shown after
  // them, and hold while the screen stays in it.
  if (!picture_.empty() && !pictureMode_) pictureMode_ = screen.mode;
  if (pictureMode_ && (*pictureMode_ != screen.mode || screen.mode == console::ScreenMode::Text)) {
    picture_.clear();
    pictureMode_.reset();
  }
  hestiva_show(steady_.data(), blinks ? hidden_.data() : nullptr, static_cast<int>(steady_.size()),
               text.c_str(), cursor ? cursor->row : 0, cursor ? cursor->column : 0,
               question ? screen.cursorRow : 0, question ? screen.cursorColumn : 0,
               picture_.c_str());
}

void WebHost::describePicture(const console::PictureText& picture) {
  picture_.clear();
  appendText(picture_, picture.title);
  for (const auto& item : picture.items) {
    picture_ += '\n';
    appendText(picture_, item.label);
    picture_ += '\t';
    picture_ += item.share;
  }
  pictureMode_.reset();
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
