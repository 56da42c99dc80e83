#pragma once
// Graphics screens as pictures, where the terminal shows them: how they go out (sixel or kitty,
// or no pictures), the terminal's cell size they are scaled to, the console font their
// characters are drawn with, and the picture of the last graphics screen with that screen kept,
// so the picture can be made again when the cell size changes.
#include <optional>
#include <string>

#include "console/screen.h"
#include "hosts/pixels/console_font.h"
#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/picture.h"
#include "hosts/terminal/probe.h"

namespace hestiva::terminal {

// The cell size taken for pictures when the terminal tells none (a VT340's 800 x 480 screen of
// 80 x 24 cells).
inline constexpr PixelSize kDefaultCell{10, 20};

class PictureScreen {
 public:
  Graphics graphics() const { return graphics_; }
  PixelSize cell() const { return cell_; }
  // The console font has been looked for and there is none: no pictures however the terminal
  // answers.
  bool fontMissing() const { return fontLooked_ && !glyphs_; }
  bool fontLooked() const { return fontLooked_; }
  // Pictures are the way graphics screens go out (the font may yet be missing).
  bool wanted() const { return writer_.has_value(); }

  // Takes how graphics screens are shown and the cell size. False when both stay as they were;
  // otherwise bytes gets what takes a picture showing away, and the next picture is sent whole.
  bool choose(Graphics graphics, PixelSize cell, std::string& bytes);

  // Whether graphics screens go out as pictures. The console font is read at the first call
  // where pictures are wanted; fontMissing() tells afterwards whether there was one.
  bool ready();

  // A graphics screen as a picture: the pixel frame of the screen scaled to the cells.
  void make(const console::Screen& screen);
  // A text screen stands: no picture.
  void forget();
  // The picture of the kept screen made again (the cell size changed); false without one.
  bool remake();

  // A picture is made and there is a protocol to send it by.
  bool havePicture() const { return picture_ && writer_; }
  bool showing() const { return writer_ && writer_->showing(); }
  // The bytes that take the picture shown away (empty when none shows).
  std::string eraseShowing();

  // Where the terminal cannot draw a picture in its last text row (lastRowLimited: xterm, whose
  // sixel bands stop there, at exactly 25 rows), a last row that holds only text goes out as
  // text at the size of the other rows, in the row's colours (a double-width line for 40
  // columns); one with graphics in it goes out squeezed into the one band xterm draws there.
  // Whether the next render changes between the two: the terminal is then drawn anew.
  bool lastRowChangesKind(bool lastRowLimited) const;
  // The bytes that bring the terminal to the picture made last.
  std::string render(bool lastRowLimited, GlyphSet glyphs);
  // The last row shows as text (the terminal's colours and cursor are not where the cells left
  // them).
  bool lastRowIsText() const { return textRowShown_.has_value(); }

 private:
  Graphics graphics_ = Graphics::Braille;
  std::optional<PictureWriter> writer_;   // when graphics screens are sent as pictures
  PixelSize cell_ = kDefaultCell;         // the terminal's cell in pixels
  std::optional<pixels::Glyphs> glyphs_;  // the console font, read at the first picture
  bool fontLooked_ = false;
  std::optional<PixelImage> picture_;             // the picture shown last, if it is one
  std::optional<console::Screen> pictureScreen_;  // the screen of that picture
  std::optional<std::string> textRowShown_;       // the last row's bytes, when sent as text

  bool lastRowAsText(bool lastRowLimited) const;
};

// Whether the last text row of a graphics screen holds only text (no dot drawn in its pixel
// rows), and the bytes that show it as text: its characters in the colours of graphics text on
// that screen, at the size of the other rows.
bool lastRowHoldsOnlyText(const console::Screen& screen);
std::string lastRowAsTextBytes(const console::Screen& screen, GlyphSet glyphs);

}  // namespace hestiva::terminal
