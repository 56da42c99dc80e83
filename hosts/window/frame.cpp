/*
 * Paints a screen into a pixel buffer of fixed size, starting from black on each call. Text mode
 * draws every cell with its own colours and then lays the cursor over it; graphics modes draw the
 * dots first and the written characters on top. Both paths share the glyph drawing, and their
 * pixels go through one clipping function. The caller chooses the blink and cursor phases, and can
 * ask screenBlinks whether a second phase is worth drawing.
 */
#include "hosts/window/frame.h"

#include <array>

namespace hestiva::hosts {
namespace {

// clang-format off
constexpr std::array<std::uint32_t, 16> kColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// clang-format on

void put(std::vector<std::uint32_t>& out, int x, int y, std::uint32_t rgb) {
  // Pixels outside the frame are dropped, so the callers need not clip the width of what they
  // draw.
  if (x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight) return;
  out[static_cast<std::size_t>(y * kFrameWidth + x)] = rgb;
}

// Draws glyph code at cell (row, column) of a grid whose cells are cellWidth pixels wide.
void drawGlyph(std::vector<std::uint32_t>& out, const Glyphs& glyphs, std::uint8_t code, int row,
               int column, int cellWidth, std::uint32_t fg, const std::uint32_t* bg) {
  const auto& rows = glyphs.rows[code];
  // Glyphs are stretched sideways only: 1 at 8 pixels, 2 at 16. In column 3 of a 40-column screen
  // the last dot ends at 2 * 16 + 7 * 2 + 1 = 47.
  const int scale = cellWidth / 8;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = (rows[static_cast<std::size_t>(y)] >> (7 - x)) & 1u;
      for (int k = 0; k < scale; ++k) {
        const int px = (column - 1) * cellWidth + x * scale + k;
        const int py = (row - 1) * 8 + y;
        if (on) {
          put(out, px, py, fg);
        } else if (bg != nullptr) {
          put(out, px, py, *bg);
        }
      }
    }
  }
}

}  // namespace

std::uint32_t adapterColour(int colour) {
  // The mask keeps the index inside the table; 17 gives colour 1.
  return kColours[static_cast<std::size_t>(colour & 15)];
}

bool screenBlinks(const console::Screen& screen) {
  // renderFrame ignores both phases in the graphics modes, so nothing can change there.
  if (screen.mode != console::ScreenMode::Text) return false;
  if (screen.cursorVisible && screen.visiblePage == screen.activePage) return true;
  for (const auto& c : screen.pages[static_cast<std::size_t>(screen.visiblePage)]) {
    if (c.attr & 0x80) return true;
  }
  return false;
}

void renderFrame(const console::Screen& screen, const Glyphs& glyphs, bool blinkVisible,
                 bool cursorVisible, std::vector<std::uint32_t>& out) {
  // Sizes and clears the buffer whatever it held before, so an early return leaves a complete
  // black picture.
  out.assign(static_cast<std::size_t>(kFrameWidth * kFrameHeight), 0);
  // Either width fills the frame: 40 * 16 = 80 * 8 = 640.
  const int cellWidth = screen.width == 40 ? 16 : 8;
  const auto& page = screen.pages[static_cast<std::size_t>(
      screen.mode == console::ScreenMode::Text ? screen.visiblePage : 0)];
  const bool havePage = page.size() >= static_cast<std::size_t>(console::kRows * screen.width);

  if (screen.mode == console::ScreenMode::Text) {
    if (!havePage) return;
    for (int r = 1; r <= console::kRows; ++r) {
      for (int c = 1; c <= screen.width; ++c) {
        const auto& cell = page[static_cast<std::size_t>((r - 1) * screen.width + (c - 1))];
        // Bits 4 to 6 are the background, the low four the foreground and bit 7 the blink. 0x9E is
        // a blinking 14 on 1, yellow on blue.
        const std::uint32_t bg = adapterColour((cell.attr >> 4) & 7);
        const std::uint32_t fg = adapterColour(cell.attr & 15);
        const bool show = !(cell.attr & 0x80) || blinkVisible;
        // In the hidden phase the cell is drawn as a space, so its background stays in place.
        drawGlyph(out, glyphs, show ? cell.code : std::uint8_t{' '}, r, c, cellWidth, fg, &bg);
      }
    }
    if (screen.cursorVisible && cursorVisible && screen.visiblePage == screen.activePage &&
        screen.cursorRow >= 1 && screen.cursorRow <= console::kRows && screen.cursorColumn >= 1 &&
        screen.cursorColumn <= screen.width) {
      const auto& cell = page[static_cast<std::size_t>((screen.cursorRow - 1) * screen.width +
                                                       (screen.cursorColumn - 1))];
      const std::uint32_t fg = adapterColour(cell.attr & 15);
      for (int y = 6; y < 8; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
          put(out, (screen.cursorColumn - 1) * cellWidth + x, (screen.cursorRow - 1) * 8 + y, fg);
        }
      }
    }
    return;
  }

  // Graphics modes: the dots, then the characters of the text grid in the text colour.
  const bool mode320 = screen.mode == console::ScreenMode::Graphics320;
  std::uint32_t colours[4] = {0, 0, 0, 0};
  std::uint32_t textColour = 0;
  if (mode320) {
    colours[0] = adapterColour(screen.background);
    for (int k = 1; k <= 3; ++k) colours[k] = adapterColour(screen.dotColour(k));
    textColour = colours[3];
  } else {
    colours[1] = colours[2] = colours[3] = 0xFFFFFF;
    textColour = 0xFFFFFF;
  }
  const int dotWidth = mode320 ? 2 : 1;
  for (int y = 0; y < screen.pixelHeight && y < kFrameHeight; ++y) {
    for (int x = 0; x < screen.pixelWidth; ++x) {
      // The mask keeps the value within the four colours.
      const std::uint32_t rgb = colours[screen.pixel(x, y) & 3];
      for (int k = 0; k < dotWidth; ++k) put(out, x * dotWidth + k, y, rgb);
    }
  }
  // The dots are already drawn, so a missing text page costs only the characters.
  if (!havePage) return;
  for (int r = 1; r <= console::kRows; ++r) {
    for (int c = 1; c <= screen.width; ++c) {
      const auto& cell = page[static_cast<std::size_t>((r - 1) * screen.width + (c - 1))];
      // Blank cells are skipped to let the dots show through; any other character paints its whole
      // cell, covering the dots beneath with colour 0.
      if (cell.code == ' ' || cell.code == 0) continue;
      drawGlyph(out, glyphs, cell.code, r, c, cellWidth, textColour, &colours[0]);
    }
  }
}

}  // namespace hestiva::hosts
