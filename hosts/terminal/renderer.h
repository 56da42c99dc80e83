#pragma once
// Brings the terminal from the cell grid it shows to the next one. It keeps the last grid sent and
// what the terminal's cursor and colours are, and writes only the cells that changed: moving the
// cursor only where the next changed cell is not where the last one left it, and changing the
// SGR only where the style changes. An unchanged grid gives no bytes at all.
#include <optional>
#include <string>

#include "hosts/terminal/cell_grid.h"

namespace hestiva::terminal {

class Renderer {
 public:
  // The bytes that show next (to be written in one go).
  std::string render(const CellGrid& next);
  // The terminal's contents are unknown (resize, resume, Ctrl-L, a message in between): the
  // next render clears the screen and draws everything.
  void invalidate();
  // The terminal's cursor has been moved by something else (a picture): the next cell written
  // is reached by a cursor position.
  void forgetCursor() { row_ = column_ = 0; }
  // The terminal's colours have been set by something else (a row of text of a picture).
  void forgetStyle() { style_.reset(); }
  const std::optional<CellGrid>& lastGrid() const { return last_; }

 private:
  void moveTo(std::string& out, const CellGrid& next, int row, int column);
  void setStyle(std::string& out, const Style& style);

  std::optional<CellGrid> last_;
  int row_ = 0;  // where the terminal's cursor is, 0 when not known
  int column_ = 0;
  std::optional<Style> style_;
  std::optional<bool> cursorShown_;
};

// "ESC [ 0 ; ... m" for a style.
std::string sgr(const Style& style);

}  // namespace hestiva::terminal
