#pragma once
// The state of the display adapter that a host presents: text pages of cells, the pixel screen
// of the graphics modes, the cursor. The console owns and changes it; hosts only read it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace hestiva::console {

inline constexpr int kRows = 25;

// A plain pair of bytes, with no default of its own (so that pages of cells are copied as
// blocks of bytes): a cell is always made with both, a cleared one as kBlankCell.
struct Cell {
  std::uint8_t code;  // code page 437
  std::uint8_t attr;  // background * 16 + foreground, + 128 for blink
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A cell of a new screen: a space, light grey on black.
inline constexpr Cell kBlankCell{' ', 7};

enum class ScreenMode : std::uint8_t {
  Text,         // 80 or 40 columns of attribute cells
  Graphics320,  // 320 x 200, 4 colours, 40 x 25 text grid
  Graphics640,  // 640 x 200, 2 colours, 80 x 25 text grid
};

struct Screen {
  ScreenMode mode = ScreenMode::Text;
  int width = 80;       // columns of the text grid: 80, or 40
  int activePage = 0;   // page written to
  int visiblePage = 0;  // page shown
  // Text pages: 4 at 80 columns, 8 at 40; each kRows * width cells, row-major from row 1.
  // In a graphics mode page 0 holds the characters written on the graphics grid.
  std::array<std::vector<Cell>, 8> pages;
  // Graphics modes: pixelWidth x 200 colour numbers (0-3 in the 320-dot mode, 0-1 in the
  // 640-dot mode), row-major from the top left. Empty in text mode.
  int pixelWidth = 0;
  int pixelHeight = 0;
  std::vector<std::uint8_t> pixels;
  int background = 0;  // 320-dot mode: colour 0, 0-15
  int palette = 1;     // 320-dot mode: 0 green/red/brown, 1 cyan/magenta/white
  int cursorRow = 1;   // 1-based
  int cursorColumn = 1;
  bool cursorVisible = false;
  bool monochrome = false;  // a monochrome adapter: no graphics modes

  // The cell at row r, column c (1-based) of page p.
  const Cell& cell(int page, int r, int c) const {
    return pages[static_cast<std::size_t>(page)]
                [static_cast<std::size_t>((r - 1) * width + (c - 1))];
  }
  const Cell& visibleCell(int r, int c) const { return cell(visiblePage, r, c); }
  std::uint8_t pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * pixelWidth + x)];
  }
  // The adapter colour (0-15) that dot value 1-3 shows in the 320-dot mode with its palette:
  // palette 0 green, red, brown; palette 1 cyan, magenta, white.
  int dotColour(int value) const {
    constexpr int kPalettes[2][3] = {{2, 4, 6}, {3, 5, 7}};
    return kPalettes[palette & 1][std::clamp(value, 1, 3) - 1];
  }
  friend bool operator==(const Screen&, const Screen&) = default;
};

}  // namespace hestiva::console
