#pragma once
// A graphics screen as a picture on terminals that can show one: the host frame scaled to cover
// exactly the 80 x 25 cells of the text grid, sent as sixel or kitty graphics protocol images,
// a strip of whole cell rows at a time, so that after a change only the rows that changed go out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hestiva::terminal {

// Pixels as 0xRRGGBB, row-major from the top left.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  friend bool operator==(const PixelImage&, const PixelImage&) = default;
};

// Scales the image to width x height. Growing, each pixel takes the source pixel under its
// centre; shrinking, each source pixel goes to the one pixel its centre falls in, and a pixel
// that gets several takes the most common of them that is not the background, so a line one
// pixel wide never drops out. Either way cell boundaries stay on pixel boundaries when the
// sizes are whole multiples of the grid.
PixelImage scaleImage(const PixelImage& source, int width, int height, std::uint32_t background);

// The colour most pixels of the image have (the first of them on a tie).
std::uint32_t mostCommonColour(const PixelImage& image);

enum class PictureProtocol : unsigned char { Sixel, Kitty };

// How the picture's last cell row goes out.
enum class LastRow : unsigned char {
  Picture,  // as the other rows
  // The row is the bottom row of a terminal that draws no sixel band starting below that row's
  // top (see sixelBandsStopAtLastRow): it goes out as one band of six pixel rows, the row's
  // pixels scaled into it, and the rest of the cell's height in the row's most common colour.
  // Taller cells than six rows cannot be shown whole there.
  OneBand,
  // Not at all: the caller shows the row as text.
  Left,
};

// Brings the terminal from the picture it shows to the next one. The picture covers the grid of
// rows x 80 cells from the top left; only runs of cell rows whose pixels changed are sent, each
// placed with a cursor position before it. Neither protocol may scroll the terminal: a sixel
// strip that reaches the last two rows is drawn in sixel display mode (a picture from the top
// left whose rows above the strip are transparent), and a kitty picture does not move the
// cursor. Kitty pictures ask for no replies.
class PictureWriter {
 public:
  PictureWriter(PictureProtocol protocol, int rows) : protocol_(protocol), rows_(rows) {}

  // The bytes that show next; the image is rows * cellHeight pixels tall, 80 * cellWidth wide.
  std::string render(const PixelImage& next, int cellWidth, int cellHeight);
  // The terminal's contents are unknown (a clear, a resize): the next render sends everything.
  void invalidate() { last_.reset(); }
  // The bytes that take the picture away (kitty: its placements; a sixel picture goes with the
  // erasing of the display, which the caller does).
  std::string erase();
  bool showing() const { return last_.has_value(); }
  // How the last cell row goes out from the next render on (a change takes effect for rows that
  // change; the caller sends everything again when it changes this).
  void setLastRow(LastRow lastRow) { lastRow_ = lastRow; }

 private:
  PictureProtocol protocol_;
  int rows_;
  LastRow lastRow_ = LastRow::Picture;
  std::string sixelRun(const PixelImage& next, int row, int end, int cellHeight) const;
  std::string lastRowInOneBand(const PixelImage& next, int cellHeight) const;
  std::optional<PixelImage> last_;
};

}  // namespace hestiva::terminal
