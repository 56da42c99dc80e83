#include "hosts/terminal/renderer.h"

#include "console/cp437.h"

namespace hestiva::terminal {
namespace {

// Unchanged cells up to this many are written again rather than jumped over, when that is
// shorter than a cursor move.
constexpr int kLongestRewrite = 3;

void appendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

}  // namespace

std::string sgr(const Style& style) {
  std::string out = "\x1b[0";
  if (style.bold) out += ";1";
  if (style.blink) out += ";5";
  if (style.inverse) out += ";7";
  if (style.foreground != 0) {
    out += ';';
    appendNumber(out, style.foreground);
  }
  if (style.background != 0) {
    out += ';';
    appendNumber(out, style.background);
  }
  out += 'm';
  return out;
}

void Renderer::invalidate() {
  last_.reset();
  row_ = column_ = 0;
  style_.reset();
  cursorShown_.reset();
}

void Renderer::setStyle(std::string& out, const Style& style) {
  if (style_ && *style_ == style) return;
  out += sgr(style);
  style_ = style;
}

void Renderer::moveTo(std::string& out, const CellGrid& next, int row, int column) {
  if (row_ == row && column_ == column) return;
  if (row_ == row && column_ > 0 && column > column_ && column - column_ <= kLongestRewrite) {
    bool sameStyle = true;
    for (int c = column_; c < column; ++c)
      sameStyle = sameStyle && style_ && next.at(row, c).style == *style_;
    if (sameStyle) {
      for (int c = column_; c < column; ++c) console::appendUtf8(out, next.at(row, c).glyph);
      column_ = column;
      return;
    }
  }
  out += "\x1b[";
  appendNumber(out, row);
  if (column != 1) {
    out += ';';
    appendNumber(out, column);
  }
  out += 'H';
  row_ = row;
  column_ = column;
}

std::string Renderer::render(const CellGrid& next) {
  std::string out;
  // After a clear every cell is a space in the default style; cells that are so need no bytes.
  static const CellGrid kBlank{};
  const CellGrid* shown = &kBlank;
  if (last_) {
    shown = &*last_;
  } else {
    out += "\x1b[0m\x1b[H\x1b[2J";
    style_ = Style{};
    row_ = column_ = 1;
  }
  for (int r = 1; r <= kGridRows; ++r) {
    for (int c = 1; c <= kGridColumns; ++c) {
      const GridCell& cell = next.at(r, c);
      if (cell == shown->at(r, c)) continue;
      moveTo(out, next, r, c);
      setStyle(out, cell.style);
      console::appendUtf8(out, cell.glyph);
      ++column_;
      // Past the last column terminals differ (a pending wrap, or a wider screen): the next
      // cell is reached by a cursor move.
      if (column_ > kGridColumns) row_ = column_ = 0;
    }
  }
  if (next.cursorVisible) {
    moveTo(out, next, next.cursorRow, next.cursorColumn);
    if (cursorShown_ != true) out += "\x1b[?25h";
    cursorShown_ = true;
  } else {
    if (cursorShown_ != false) out += "\x1b[?25l";
    cursorShown_ = false;
  }
  last_ = next;
  return out;
}

}  // namespace hestiva::terminal
