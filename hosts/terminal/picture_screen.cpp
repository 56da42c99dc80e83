/*
 * Keeps the current graphics screen both as console data and as a scaled picture, and produces the
 * bytes that show, replace or remove it. The protocol and cell size are chosen first, then the
 * font is loaded, a picture is made and rendered. Making a picture needs ready() to have returned
 * true, and rendering needs havePicture(), because both use their optionals unchecked. The last
 * text row may go out as characters instead, and its bytes are remembered so that an unchanged row
 * is not sent twice.
 */
#include "hosts/terminal/picture_screen.h"

#include <algorithm>

#include "console/cp437.h"
#include "hosts/pixels/frame.h"

namespace hestiva::terminal {
namespace {

// The pixel rows of the last text row of a graphics screen.
constexpr int kLastRowTop = (console::kRows - 1) * 8;
constexpr int kLastRowBottom = console::kRows * 8;

// Writes decimal parts for a colour sequence: 0xFF8000 becomes "255;128;0".
void appendRgb(std::string& out, std::uint32_t rgb) {
  out += std::to_string((rgb >> 16) & 0xFF) + ";" + std::to_string((rgb >> 8) & 0xFF) + ";" +
         std::to_string(rgb & 0xFF);
}

}  // namespace

bool lastRowHoldsOnlyText(const console::Screen& screen) {
  // These tests keep the two iterators below inside the pixel vector.
  if (screen.mode == console::ScreenMode::Text || screen.pixelHeight < kLastRowBottom ||
      screen.pixelWidth <= 0 ||
      screen.pixels.size() < static_cast<std::size_t>(screen.pixelWidth * screen.pixelHeight)) {
    return false;
  }
  const auto from = screen.pixels.begin() + kLastRowTop * screen.pixelWidth;
  const auto to = screen.pixels.begin() + kLastRowBottom * screen.pixelWidth;
  // Only the low two bits count as a drawn dot; a value of 4 still passes as text.
  return std::all_of(from, to, [](std::uint8_t dot) { return (dot & 3u) == 0; });
}

std::string lastRowAsTextBytes(const console::Screen& screen, GlyphSet glyphs) {
  // Graphics text is drawn in the last colour on colour 0: in the 320-dot mode the palette's
  // third colour on the background, in the 640-dot mode white on black.
  const bool mode320 = screen.mode == console::ScreenMode::Graphics320;
  const int foreground = mode320 ? screen.dotColour(3) : 15;
  const int background = mode320 ? screen.background & 15 : 0;
  std::string out = "\x1b[" + std::to_string(console::kRows) + ";1H";
  // 40 columns fill the row as a double-width line.
  if (screen.width == 40) out += "\x1b#6";
  out += "\x1b[0;38;2;";
  appendRgb(out, pixels::paletteRgb(foreground));
  out += ";48;2;";
  appendRgb(out, pixels::paletteRgb(background));
  out += 'm';
  // Without a full text page the row is still painted, as spaces on the background.
  const bool havePage =
      screen.pages[0].size() >= static_cast<std::size_t>(console::kRows * screen.width);
  for (int c = 1; c <= screen.width; ++c) {
    const std::uint8_t code = havePage ? screen.cell(0, console::kRows, c).code : ' ';
    console::appendUtf8(out, code == 0 ? U' ' : glyphFor(code, glyphs));
  }
  out += "\x1b[0m";
  return out;
}

bool PictureScreen::choose(Graphics graphics, PixelSize cell, std::string& bytes) {
  if (graphics == graphics_ && cell == cell_) return false;
  // Must run before the resets below: it needs the old writer and the text row's state to know
  // what to take away.
  bytes = eraseShowing();
  graphics_ = graphics;
  cell_ = cell;
  writer_.reset();
  textRowShown_.reset();
  // Any other choice leaves the writer empty, which is what wanted() reports as no pictures.
  if (graphics == Graphics::Sixel) writer_.emplace(PictureProtocol::Sixel, kGridRows);
  if (graphics == Graphics::Kitty) writer_.emplace(PictureProtocol::Kitty, kGridRows);
  return true;
}

bool PictureScreen::ready() {
  if (!writer_) return false;
  if (!fontLooked_) {
    // Set before the search, so a missing font is looked for once and not at each call.
    fontLooked_ = true;
    glyphs_ = pixels::findConsoleFont();
  }
  return glyphs_.has_value();
}

void PictureScreen::make(const console::Screen& screen) {
  // When remake() calls, screen is the kept screen itself; the optional assigns in place, so the
  // reference stays valid.
  pictureScreen_ = screen;
  const PixelImage frame{pixels::kFrameWidth, pixels::kFrameHeight,
                         pixels::drawFrameRgb(screen, *glyphs_, {})};
  const std::uint32_t background = screen.mode == console::ScreenMode::Graphics320
                                       ? pixels::paletteRgb(screen.background)
                                       : pixels::paletteRgb(0);
  // Exactly the size that the writer's render expects for this cell size.
  picture_ = scaleImage(frame, kGridColumns * cell_.width, kGridRows * cell_.height, background);
}

void PictureScreen::forget() {
  picture_.reset();
  pictureScreen_.reset();
}

bool PictureScreen::remake() {
  if (!picture_ || !pictureScreen_ || !writer_) return false;
  make(*pictureScreen_);
  return true;
}

std::string PictureScreen::eraseShowing() {
  std::string out = showing() ? writer_->erase() : std::string();
  // The last row as a single-width line again (an erased display leaves it double width in
  // some terminals).
  if (textRowShown_) out += "\x1b[" + std::to_string(console::kRows) + ";1H\x1b#5";
  textRowShown_.reset();
  return out;
}

bool PictureScreen::lastRowAsText(bool lastRowLimited) const {
  return lastRowLimited && graphics_ == Graphics::Sixel && pictureScreen_ &&
         lastRowHoldsOnlyText(*pictureScreen_);
}

bool PictureScreen::lastRowChangesKind(bool lastRowLimited) const {
  // Compares what the next render would do with what the terminal shows now; with no picture
  // showing there is nothing to change.
  return showing() && lastRowAsText(lastRowLimited) != textRowShown_.has_value();
}

std::string PictureScreen::render(bool lastRowLimited, GlyphSet glyphs) {
  const bool asText = lastRowAsText(lastRowLimited);
  // Set before the writer renders, since it decides there whether the last row is sent, squeezed
  // or skipped.
  writer_->setLastRow(asText           ? LastRow::Left
                      : lastRowLimited ? LastRow::OneBand
                                       : LastRow::Picture);
  std::string out = writer_->render(*picture_, cell_.width, cell_.height);
  if (!asText) {
    textRowShown_.reset();
    return out;
  }
  std::string row = lastRowAsTextBytes(*pictureScreen_, glyphs);
  // An empty optional equals no string, so the first text row is sent as well as each changed one.
  // It follows the picture's bytes and leaves the cursor in the last row.
  if (row != textRowShown_) out += row;
  textRowShown_ = std::move(row);
  return out;
}

}  // namespace hestiva::terminal
