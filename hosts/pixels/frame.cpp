/*
 * Paints the screen state one pixel row at a time as palette indices and turns them into RGB only
 * as a last step. drawRows clears a row and hands it to the text or the graphics painter; both
 * draw characters through drawGlyphRow, which asks a callback for the glyph and colours of each
 * cell. The whole-picture functions are built on drawRows. No state is kept between calls: the
 * blink phase comes in from the caller.
 */
#include "hosts/pixels/frame.h"

#include <algorithm>
#include <array>

namespace hestiva::pixels {
namespace {

using console::Cell;
using console::Screen;
using console::ScreenMode;

// clang-format off
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// clang-format on
constexpr std::uint8_t kWhite = 15;
// The cursor is an underline over the two bottom rows of its cell.
constexpr int kCursorTopRow = 6;

// False when the page holds fewer cells than the current width needs; tested before drawGlyphRow
// reads any cell of the page.
bool haveTextPage(const Screen& screen, int page) {
  return screen.pages[static_cast<std::size_t>(page)].size() >=
         static_cast<std::size_t>(console::kRows * screen.width);
}

// Draws pixel row y (0-199) of the characters of a text page, each as colours(cell) says.
template <typename Colours>
void drawGlyphRow(const Screen& screen, int page, const Glyphs& glyphs, int y, std::uint8_t* row,
                  Colours colours) {
  // 40 columns of 16 pixels and 80 of 8 both fill the 640 of a row, so at 40 each glyph dot is
  // drawn two pixels wide.
  const int cellWidth = screen.width == 40 ? 16 : 8;
  const int scale = cellWidth / 8;
  // Text rows count from 1: y = 13 is row 5 of the glyphs in text row 2.
  const int r = y / 8 + 1;
  const auto glyphRow = static_cast<std::size_t>(y % 8);
  // The second test keeps the fills inside the row if the screen has more than 80 columns.
  for (int c = 1; c <= screen.width && c * cellWidth <= kFrameWidth; ++c) {
    const auto [code, fg, bg] = colours(screen.cell(page, r, c));
    if (code < 0) continue;
    const std::uint8_t bits = glyphs.rows[static_cast<std::size_t>(code)][glyphRow];
    std::uint8_t* p = row + (c - 1) * cellWidth;
    for (int x = 0; x < 8; ++x) {
      const bool on = (bits >> (7 - x)) & 1u;
      if (!on && bg < 0) continue;
      std::fill_n(p + x * scale, scale, static_cast<std::uint8_t>(on ? fg : bg));
    }
  }
}

struct CellLook {
  int code;  // the glyph, or -1 for nothing
  int fg;
  int bg;  // -1: the blank dots are not drawn
};

void drawTextRow(const Screen& screen, const Glyphs& glyphs, Phase phase, int y,
                 std::uint8_t* row) {
  drawGlyphRow(screen, screen.visiblePage, glyphs, y, row, [&](const Cell& cell) {
    // Attribute bit 7 is blink, bits 4-6 the background and bits 0-3 the foreground: 0x9E is
    // blinking colour 14 on colour 1. In the hidden phase a space stands in for the character, so
    // the cell keeps its background.
    const bool show = !(cell.attr & 0x80) || phase.blinkVisible;
    return CellLook{show ? cell.code : ' ', cell.attr & 15, (cell.attr >> 4) & 7};
  });
  const int cellWidth = screen.width == 40 ? 16 : 8;
  const bool cursorRow = screen.cursorRow == y / 8 + 1 && y % 8 >= kCursorTopRow;
  // The column test keeps the fill below inside the row.
  if (cursorRow && screen.cursorVisible && phase.cursorVisible &&
      screen.visiblePage == screen.activePage && screen.cursorColumn >= 1 &&
      screen.cursorColumn <= screen.width) {
    // The cursor takes the foreground of the cell it stands on and, painted after the glyphs,
    // covers their two bottom rows.
    const auto fg = static_cast<std::uint8_t>(
        screen.visibleCell(screen.cursorRow, screen.cursorColumn).attr & 15);
    std::fill_n(row + (screen.cursorColumn - 1) * cellWidth, cellWidth, fg);
  }
}

void drawGraphicsRow(const Screen& screen, const Glyphs& glyphs, int y, std::uint8_t* row) {
  const bool mode320 = screen.mode == ScreenMode::Graphics320;
  // These defaults serve the 640-dot mode, where any nonzero dot is white; the 320-dot mode
  // replaces all four.
  std::array<std::uint8_t, 4> colours{0, kWhite, kWhite, kWhite};
  if (mode320) {
    colours[0] = static_cast<std::uint8_t>(screen.background & 15);
    for (int k = 1; k <= 3; ++k) {
      colours[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(screen.dotColour(k));
    }
  }
  const int dotWidth = mode320 ? 2 : 1;
  // Below the dot area, or with fewer dots stored than the dimensions call for, the row stays
  // black but can still get characters.
  if (y < screen.pixelHeight &&
      screen.pixels.size() >= static_cast<std::size_t>(screen.pixelWidth * screen.pixelHeight)) {
    const int dots = std::min(screen.pixelWidth, kFrameWidth / dotWidth);
    const std::uint8_t* source = &screen.pixels[static_cast<std::size_t>(y * screen.pixelWidth)];
    for (int x = 0; x < dots; ++x) {
      const std::uint8_t c = colours[source[x] & 3u];
      if (mode320) {
        row[2 * x] = c;
        row[2 * x + 1] = c;
      } else {
        row[x] = c;
      }
    }
  }
  // The characters written on a graphics screen are those of page 0.
  if (!haveTextPage(screen, 0)) return;
  // Characters come after the dots, so one that is not blank replaces its whole cell, gaps
  // included, with colours[3] on colours[0]. Blank cells return -1 and let the dots show through.
  drawGlyphRow(screen, 0, glyphs, y, row, [&](const Cell& cell) {
    const bool blank = cell.code == ' ' || cell.code == 0;
    return CellLook{blank ? -1 : cell.code, colours[3], colours[0]};
  });
}

}  // namespace

std::uint32_t paletteRgb(int index) {
  return kPalette[static_cast<std::size_t>(index & 15)];
}

int borderColour(const Screen& screen) {
  return screen.mode == ScreenMode::Graphics320 ? screen.background & 15 : 0;
}

bool screenBlinks(const Screen& screen) {
  // The graphics painter takes no phase: it ignores the blink bit and draws no cursor.
  if (screen.mode != ScreenMode::Text) return false;
  if (screen.cursorVisible && screen.visiblePage == screen.activePage) return true;
  return std::any_of(screen.pages[static_cast<std::size_t>(screen.visiblePage)].begin(),
                     screen.pages[static_cast<std::size_t>(screen.visiblePage)].end(),
                     [](const Cell& c) { return (c.attr & 0x80) != 0; });
}

void drawRows(const Screen& screen, const Glyphs& glyphs, Phase phase, int firstRow,
              std::span<std::uint8_t> out) {
  // An incomplete row at the end of out is not drawn.
  const int rows = static_cast<int>(out.size() / kFrameWidth);
  const bool text = screen.mode == ScreenMode::Text;
  const bool havePage = haveTextPage(screen, text ? screen.visiblePage : 0);
  for (int k = 0; k < rows; ++k) {
    const int y = firstRow + k;
    if (y < 0 || y >= kFrameHeight) continue;
    std::uint8_t* row = out.data() + static_cast<std::size_t>(k) * kFrameWidth;
    // Clearing comes first because the painters leave pixels untouched where they have nothing to
    // draw, and out may hold an earlier picture.
    std::fill_n(row, kFrameWidth, std::uint8_t{0});
    if (text && havePage) drawTextRow(screen, glyphs, phase, y, row);
    if (!text) drawGraphicsRow(screen, glyphs, y, row);
  }
}

std::vector<std::uint8_t> drawFrame(const Screen& screen, const Glyphs& glyphs, Phase phase) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kFrameWidth * kFrameHeight));
  drawRows(screen, glyphs, phase, 0, out);
  return out;
}

void toRgb(std::span<const std::uint8_t> indices, std::span<std::uint32_t> out) {
  const std::size_t n = std::min(indices.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = kPalette[indices[i] & 15u];
}

void drawFrameRgb(const Screen& screen, const Glyphs& glyphs, Phase phase,
                  std::vector<std::uint32_t>& out) {
  out.resize(static_cast<std::size_t>(kFrameWidth * kFrameHeight));
  std::array<std::uint8_t, kFrameWidth> row{};
  for (int y = 0; y < kFrameHeight; ++y) {
    // The one-row buffer is cleared by each call, so it can serve all 200 rows without carrying
    // pixels over.
    drawRows(screen, glyphs, phase, y, row);
    toRgb(row, std::span(out).subspan(static_cast<std::size_t>(y * kFrameWidth), kFrameWidth));
  }
}

std::vector<std::uint32_t> drawFrameRgb(const Screen& screen, const Glyphs& glyphs, Phase phase) {
  std::vector<std::uint32_t> out;
  drawFrameRgb(screen, glyphs, phase, out);
  return out;
}

}  // namespace hestiva::pixels
