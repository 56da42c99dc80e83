// The text grid: pages of cells, the character rule, line ends and scrolling, the cursor, the
// colours and the width, the key-label line.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/console_detail.h"

namespace hestiva::console {

using detail::illegalCall;
using detail::index;
using detail::kScrollRows;

namespace {

// The codes that putChar does not write as a character: bell, line feed, form feed, carriage
// return, cursor right and cursor left.
bool isControlCode(std::uint8_t code) {
  return code == 7 || code == 10 || code == 12 || code == 13 || code == 28 || code == 29;
}

// Sets every cell to `blank`, as std::fill does, but by one row of stores and then block copies
// of what is already filled: where every store is checked (the sanitizer and fuzzing builds)
// clearing a page at every menu pass otherwise costs more than drawing the menu.
void fillCells(std::vector<Cell>& cells, Cell blank) {
  const std::size_t size = cells.size();
  std::size_t filled = std::min<std::size_t>(size, 80);
  std::fill_n(cells.begin(), filled, blank);
  while (filled < size) {
    const std::size_t n = std::min(filled, size - filled);
    std::copy_n(cells.begin(), n, cells.begin() + static_cast<std::ptrdiff_t>(filled));
    filled += n;
  }
}

// A text page of 80 columns with every cell blank: new pages are copied from it, a block copy
// where filling cell by cell is checked store by store in the sanitizer builds.
const std::vector<Cell>& blankPage() {
  static const std::vector<Cell> page(index(kRows * 80), kBlankCell);
  return page;
}

}  // namespace

Console::Console(Host& host) : host_(host) {
  resetPages();
}

void Console::reset() {
  Screen fresh;
  fresh.pages.swap(screen_.pages);
  fresh.pixels.swap(screen_.pixels);
  screen_ = std::move(fresh);
  attr_ = 7;
  keyLabels_ = false;
  for (std::string& text : keyText_) text.clear();
  events_ = EventKeys{};
  for (std::function<void()>& handler : handlers_) handler = nullptr;
  keys_.clear();
  lastPoint_ = Point{};
  lastMode_ = 0;
  lastActive_ = 0;
  resetPages();
}

std::vector<Cell>& Console::grid() {
  return screen_.pages[index(screen_.mode == ScreenMode::Text ? screen_.activePage : 0)];
}

Cell& Console::cellAt(int row, int column) {
  return grid()[index((row - 1) * screen_.width + (column - 1))];
}

void Console::putCell(int row, int column, std::uint8_t code) {
  cellAt(row, column) = Cell{code, attr_};
  if (screen_.mode != ScreenMode::Text) {
    // A character cell of a graphics screen is opaque: its 8 x 8 pixels take colour 0 and the
    // host draws the character over them.
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
      auto first = screen_.pixels.begin() + y * screen_.pixelWidth + 8 * (column - 1);
      std::fill(first, first + 8, std::uint8_t{0});
    }
  }
}

void Console::resetPages() {
  const Cell blank{' ', attr_};
  const std::size_t cells = index(kRows * screen_.width);
  const int count = screen_.mode != ScreenMode::Text ? 1 : (screen_.width == 80 ? 4 : 8);
  for (int p = 0; p < 8; ++p) {
    auto& page = screen_.pages[index(p)];
    if (p >= count) {
      page.clear();
      continue;
    }
    // Page 0 from the blank page (then in the current colours), the others from page 0.
    const std::vector<Cell>& from = p == 0 ? blankPage() : screen_.pages[0];
    page.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(cells));
    if (p == 0 && blank != kBlankCell) fillCells(page, blank);
  }
  if (screen_.mode == ScreenMode::Text) {
    screen_.pixelWidth = 0;
    screen_.pixelHeight = 0;
    screen_.pixels.clear();
  } else {
    screen_.pixelWidth = screen_.mode == ScreenMode::Graphics320 ? 320 : 640;
    screen_.pixelHeight = 200;
    screen_.pixels.assign(index(screen_.pixelWidth * screen_.pixelHeight), 0);
  }
  if (keyLabels_) drawKeyLabels();
}

void Console::clearGrid() {
  fillCells(grid(), Cell{' ', attr_});
  if (keyLabels_) drawKeyLabels();
}

void Console::clearPixels() {
  std::fill(screen_.pixels.begin(), screen_.pixels.end(), std::uint8_t{0});
  lastPoint_ = centre();
}

void Console::scrollUp() {
  // Rows 2-24 move up through a copy of them, and the pixels band by band (8 pixel rows, each to
  // the band above it): copies whose source and target do not overlap. One overlapping move of
  // the whole block is a byte-by-byte loop in the sanitizer builds' runtime, where a long reply
  // otherwise spends most of its time scrolling.
  auto& cells = grid();
  const auto w = static_cast<std::ptrdiff_t>(screen_.width);
  const std::ptrdiff_t moved = (kScrollRows - 1) * w;
  std::array<Cell, (kScrollRows - 1) * 80> rows;
  std::copy_n(cells.begin() + w, moved, rows.begin());
  std::copy_n(rows.begin(), moved, cells.begin());
  // The row scrolled in: copied from the blank page in the plain colours, else filled.
  if (attr_ == kBlankCell.attr) {
    std::copy_n(blankPage().begin(), w, cells.begin() + moved);
  } else {
    std::fill_n(cells.begin() + moved, w, Cell{' ', attr_});
  }
  if (screen_.mode != ScreenMode::Text) {
    const auto band = static_cast<std::ptrdiff_t>(8 * screen_.pixelWidth);
    auto& px = screen_.pixels;
    for (std::ptrdiff_t b = 1; b < kScrollRows; ++b) {
      std::copy_n(px.begin() + b * band, band, px.begin() + (b - 1) * band);
    }
    std::fill_n(px.begin() + (kScrollRows - 1) * band, band, std::uint8_t{0});
  }
}

void Console::lineEnd() {
  if (screen_.cursorRow >= kScrollRows) {
    scrollUp();
    screen_.cursorRow = kScrollRows;
  } else {
    ++screen_.cursorRow;
  }
  screen_.cursorColumn = 1;
}

void Console::putChar(std::uint8_t code) {
  switch (code) {
    case 7:
      beepTone();
      return;
    case 10:
    case 13:
      lineEnd();
      return;
    case 12:
      clearGrid();
      if (screen_.mode != ScreenMode::Text) clearPixels();
      screen_.cursorRow = 1;
      screen_.cursorColumn = 1;
      return;
    case 28:
      if (screen_.cursorColumn < screen_.width) {
        ++screen_.cursorColumn;
      } else {
        lineEnd();
      }
      return;
    case 29:
      if (screen_.cursorColumn > 1) {
        --screen_.cursorColumn;
      } else if (screen_.cursorRow > 1) {
        --screen_.cursorRow;
        screen_.cursorColumn = screen_.width;
      }
      return;
    default:
      break;
  }
  putCell(screen_.cursorRow, screen_.cursorColumn, code);
  if (++screen_.cursorColumn > screen_.width) lineEnd();
}

void Console::putText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (screen_.mode != ScreenMode::Text || isControlCode(static_cast<std::uint8_t>(text[i]))) {
      putChar(static_cast<std::uint8_t>(text[i++]));
      continue;
    }
    // A run of ordinary characters on a text page, up to the end of the row: what putChar does
    // for each, written straight into the row (this is most of the time a screen takes to draw).
    const std::size_t end =
        std::min(index(screen_.width - screen_.cursorColumn + 1), text.size() - i);
    const auto* const from = reinterpret_cast<const std::uint8_t*>(text.data() + i);
    Cell* const to = &cellAt(screen_.cursorRow, screen_.cursorColumn);
    const std::uint8_t attr = attr_;
    std::size_t n = 0;
    do {
      to[n] = Cell{from[n], attr};
    } while (++n < end && !isControlCode(from[n]));
    i += n;
    screen_.cursorColumn += static_cast<int>(n);
    if (screen_.cursorColumn > screen_.width) lineEnd();
  }
}

void Console::drawKeyLabels() {
  // Row 25 shows each key's number and the start of its text, in slots of 8 columns.
  auto& cells = grid();
  const std::size_t rowStart = index((kRows - 1) * screen_.width);
  const int keys = screen_.width / 8;
  for (int c = 0; c < screen_.width; ++c) cells[rowStart + index(c)] = Cell{' ', attr_};
  for (int k = 1; k <= std::min(keys, 10); ++k) {
    std::string label = std::to_string(k);
    const std::string& text = keyText_[index(k)];
    for (std::size_t i = 0; i < text.size() && label.size() < 7; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      label += c < 32 ? ' ' : static_cast<char>(c);
    }
    for (std::size_t i = 0; i < label.size(); ++i) {
      cells[rowStart + index((k - 1) * 8) + i] = Cell{static_cast<std::uint8_t>(label[i]), attr_};
    }
  }
}

void Console::clearScreen() {
  dispatchEvents();
  putChar(12);
}

void Console::setCursor(std::optional<int> row, std::optional<int> column,
                        std::optional<bool> visible) {
  dispatchEvents();
  const int lastRow = keyLabels_ ? kRows - 1 : kRows;
  if (row && (*row < 1 || *row > lastRow)) illegalCall();
  if (column && (*column < 1 || *column > screen_.width)) illegalCall();
  if (row) screen_.cursorRow = *row;
  if (column) screen_.cursorColumn = *column;
  if (visible) screen_.cursorVisible = *visible;
}

int Console::currentRow() {
  dispatchEvents();
  return screen_.cursorRow;
}

int Console::currentColumn() {
  dispatchEvents();
  return screen_.cursorColumn;
}

void Console::setColor(int foreground, std::optional<int> background) {
  dispatchEvents();
  switch (screen_.mode) {
    case ScreenMode::Text: {
      if (foreground < 0 || foreground > 31) illegalCall();
      if (background && (*background < 0 || *background > 7)) illegalCall();
      const int back = background ? *background : (attr_ >> 4) & 7;
      attr_ = static_cast<std::uint8_t>(back * 16 + foreground % 16 + (foreground >= 16 ? 128 : 0));
      return;
    }
    case ScreenMode::Graphics320:
      // In the 320-dot mode the two numbers are the background colour and the palette.
      if (foreground < 0 || foreground > 15) illegalCall();
      if (background && (*background < 0 || *background > 1)) illegalCall();
      screen_.background = foreground;
      if (background) screen_.palette = *background;
      return;
    case ScreenMode::Graphics640:
      illegalCall();
  }
}

void Console::setWidth(int columns) {
  dispatchEvents();
  if (columns != 40 && columns != 80) illegalCall();
  switch (screen_.mode) {
    case ScreenMode::Text:
      // A new text width clears the screen (every page) and keeps the colours.
      if (screen_.width != columns) {
        screen_.width = columns;
        screen_.activePage = 0;
        screen_.visiblePage = 0;
        resetPages();
        screen_.cursorRow = 1;
        screen_.cursorColumn = 1;
      }
      return;
    case ScreenMode::Graphics320:
      if (columns == 80) enterMode(ScreenMode::Graphics640, 80);
      return;
    case ScreenMode::Graphics640:
      if (columns == 40) enterMode(ScreenMode::Graphics320, 40);
      return;
  }
}

void Console::setMonochromeAdapter(bool monochrome) {
  screen_.monochrome = monochrome;
}

void Console::present() {
  host_.present(screen_);
}

}  // namespace hestiva::console
