/*
 * Flattens the screen state into a text grid of fixed shape and a checked cursor position; both
 * results are computed afresh from the screen passed in, and nothing is kept between calls.
 */
#include "hosts/web/screen_text.h"

#include "console/cp437.h"

namespace hestiva::web {

namespace {
constexpr int kMirrorColumns = 80;
}

std::string screenText(const console::Screen& screen) {
  const bool text = screen.mode == console::ScreenMode::Text;
  const int page = text ? screen.visiblePage : 0;
  const auto& cells = screen.pages[static_cast<std::size_t>(page)];
  // A page with fewer cells than the grid needs gives all spaces instead of a read past its end.
  const bool havePage = cells.size() >= static_cast<std::size_t>(console::kRows * screen.width);
  std::string out;
  out.reserve(static_cast<std::size_t>(console::kRows * (kMirrorColumns + 1)));
  for (int r = 1; r <= console::kRows; ++r) {
    if (r > 1) out += '\n';
    for (int c = 1; c <= kMirrorColumns; ++c) {
      std::uint8_t code = ' ';
      if (havePage && c <= screen.width) code = screen.cell(page, r, c).code;
      console::appendUtf8(out, console::cp437ToUnicode(code));
    }
  }
  return out;
}

std::optional<CursorPlace> shownCursor(const console::Screen& screen) {
  if (screen.mode != console::ScreenMode::Text || !screen.cursorVisible ||
      screen.visiblePage != screen.activePage) {
    return std::nullopt;
  }
  // A position off the grid counts as no cursor: column 41 on a 40-column screen gives nothing.
  if (screen.cursorRow < 1 || screen.cursorRow > console::kRows || screen.cursorColumn < 1 ||
      screen.cursorColumn > screen.width) {
    return std::nullopt;
  }
  return CursorPlace{screen.cursorRow, screen.cursorColumn};
}

}  // namespace hestiva::web
