#pragma once
// Sixel pictures: six pixel rows a band, one colour register for each colour the picture uses,
// runs of the same column pattern written once with a repeat count.
#include <string>

#include "hosts/terminal/picture.h"

namespace hestiva::terminal {

// The pixel rows top to bottom - 1 of the image as one sixel picture at the cursor, every pixel
// painted (black too) and nothing outside those rows: the picture's background is transparent
// and its pixels are square. fromTop: the picture starts at the image's row 0 and the rows above
// top are transparent (for sixel display mode, which draws at the top left of the screen).
std::string encodeSixel(const PixelImage& image, int top, int bottom, bool fromTop);

// The whole image as a sixel picture at the cursor that is height pixel rows tall (at least the
// image's): the image's pixels at its top, and the fill colour wherever the image paints nothing
// (the terminal fills the picture's area with it first).
std::string encodeFilledSixel(const PixelImage& image, int height, std::uint32_t fill);

}  // namespace hestiva::terminal
