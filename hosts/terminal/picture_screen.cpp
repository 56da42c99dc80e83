#include "hosts/terminal/picture_screen.h"

#include "hosts/pixels/frame.h"
#include "hosts/terminal/cell_grid.h"

namespace hestiva::terminal {

bool PictureScreen::choose(Graphics graphics, PixelSize cell, std::string& bytes) {
  if (graphics == graphics_ && cell == cell_) return false;
  bytes = eraseShowing();
  graphics_ = graphics;
  cell_ = cell;
  writer_.reset();
  if (graphics == Graphics::Sixel) writer_.emplace(PictureProtocol::Sixel, kGridRows);
  if (graphics == Graphics::Kitty) writer_.emplace(PictureProtocol::Kitty, kGridRows);
  return true;
}

bool PictureScreen::ready() {
  if (!writer_) return false;
  if (!fontLooked_) {
    fontLooked_ = true;
    glyphs_ = pixels::findConsoleFont();
  }
  return glyphs_.has_value();
}

void PictureScreen::make(const console::Screen& screen) {
  pictureScreen_ = screen;
  const PixelImage frame{pixels::kFrameWidth, pixels::kFrameHeight,
                         pixels::drawFrameRgb(screen, *glyphs_, {})};
  const std::uint32_t background = screen.mode == console::ScreenMode::Graphics320
                                       ? pixels::paletteRgb(screen.background)
                                       : pixels::paletteRgb(0);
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
  return showing() ? writer_->erase() : std::string();
}

std::string PictureScreen::render(bool lastRowInOneBand) {
  writer_->setLastRowInOneBand(lastRowInOneBand);
  return writer_->render(*picture_, cell_.width, cell_.height);
}

}  // namespace hestiva::terminal
