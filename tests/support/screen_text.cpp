/*
 * Turns screen cells and pixels into strings that tests can compare. Readers of the shown page
 * first settle which page that is, then take its cells by 1-based row and column. The builders
 * make expected rows of the same shape, sharing one fill-or-cut helper so that widths agree. The
 * two dumps write a whole screen, one as text with its state and attributes, the other as an
 * image.
 */
#include "tests/support/screen_text.h"

#include <cstdint>
#include <utility>

#include "console/cp437.h"

namespace hestiva::testing {

namespace {

// In a graphics mode the characters written on the screen are on page 0.
int shownPage(const console::Screen& screen) {
  return screen.mode == console::ScreenMode::Text ? screen.visiblePage : 0;
}

const char* modeName(console::ScreenMode mode) {
  switch (mode) {
    case console::ScreenMode::Text:
      return "text";
    case console::ScreenMode::Graphics320:
      return "graphics-320";
    case console::ScreenMode::Graphics640:
      return "graphics-640";
  }
  return "?";
}

}  // namespace

std::string pageRow(const console::Screen& screen, int page, int r) {
  std::string text;
  // The raw code becomes one byte, so a row has exactly as many bytes as columns; screenText
  // converts to UTF-8 instead.
  for (int c = 1; c <= screen.width; ++c) text += static_cast<char>(screen.cell(page, r, c).code);
  return text;
}

std::string row(const console::Screen& screen, int r) {
  return pageRow(screen, shownPage(screen), r);
}

std::string trimmedRow(const console::Screen& screen, int r) {
  return trimmed(row(screen, r));
}

// Rows count from 1, which leaves 0 free for "not found"; an empty start matches row 1.
int findRow(const console::Screen& screen, std::string_view start) {
  for (int r = 1; r <= console::kRows; ++r) {
    if (row(screen, r).starts_with(start)) return r;
  }
  return 0;
}

std::uint8_t attr(const console::Screen& screen, int r, int c) {
  return screen.cell(shownPage(screen), r, c).attr;
}

std::string padded(std::string text, int width) {
  // Resizing also cuts: "ABCDE" at width 3 becomes "ABC".
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

std::string rowWith(const std::map<int, std::string>& texts) {
  std::string line(80, ' ');
  // Texts go in by ascending column, so a later one overwrites an overlap. One that runs past
  // column 80 lengthens the line, and the final padding cuts it back.
  for (const auto& [column, text] : texts)
    line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return padded(line);
}

std::string upTo(std::string text, int column) {
  // Column 10 gives 9 characters, so text appended next starts in column 10.
  return padded(std::move(text), column - 1);
}

std::string spaces(std::size_t n) {
  return std::string(n, ' ');
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string promptRow(std::string_view question, std::string_view value) {
  // A longer question is cut at 34. The value must have at most 9 characters, since the blank
  // count is an unsigned subtraction; the row is then 34 + 3 + 9 + 2 = 48 wide.
  std::string text = padded(std::string(question.substr(0, 34)), 34);
  text += " [ ";
  text += std::string(9 - value.size(), ' ') + std::string(value);
  text += " ]";
  return text;
}

std::string screenText(const console::Screen& screen) {
  const int page = shownPage(screen);
  std::string out;
  for (int r = 1; r <= console::kRows; ++r) {
    for (int c = 1; c <= screen.width; ++c)
      console::appendUtf8(out, console::cp437ToUnicode(screen.cell(page, r, c).code));
    out += '\n';
  }
  out += "mode " + std::string(modeName(screen.mode)) + " width " + std::to_string(screen.width) +
         " | page active " + std::to_string(screen.activePage) + " visible " +
         std::to_string(screen.visiblePage) + " | cursor " + std::to_string(screen.cursorRow) +
         "," + std::to_string(screen.cursorColumn) + (screen.cursorVisible ? " shown" : " hidden");
  if (screen.mode == console::ScreenMode::Graphics320)
    out += " | palette " + std::to_string(screen.palette) + " background " +
           std::to_string(screen.background);
  out += '\n';
  for (int r = 1; r <= console::kRows; ++r) {
    int c = 1;
    while (c <= screen.width) {
      const std::uint8_t attr = screen.cell(page, r, c).attr;
      // Grows the run to its last column with the same attribute. If only columns 5-8 of an
      // 80-column row differ from 7, the runs are 1-4, 5-8 and 9-80, and just the middle one is
      // written.
      int end = c;
      while (end < screen.width && screen.cell(page, r, end + 1).attr == attr) ++end;
      if (attr != 7) {
        out += "attr " + std::to_string(attr) + " row " + std::to_string(r) + " columns " +
               std::to_string(c) + "-" + std::to_string(end) + '\n';
      }
      c = end + 1;
    }
  }
  return out;
}

std::string plainPbm(const console::Screen& screen) {
  // One image row per line would be 640 characters; the format asks for lines of at most 70,
  // so every row is written as lines of 64 dots.
  constexpr int kDotsPerLine = 64;
  std::string out =
      "P1\n" + std::to_string(screen.pixelWidth) + " " + std::to_string(screen.pixelHeight) + "\n";
  for (int y = 0; y < screen.pixelHeight; ++y) {
    for (int x = 0; x < screen.pixelWidth; ++x) {
      out += screen.pixel(x, y) != 0 ? '1' : '0';
      // A 320-dot row makes five lines; the second test ends a last line shorter than 64, so rows
      // never share a line.
      if ((x + 1) % kDotsPerLine == 0 || x + 1 == screen.pixelWidth) out += '\n';
    }
  }
  return out;
}

}  // namespace hestiva::testing
