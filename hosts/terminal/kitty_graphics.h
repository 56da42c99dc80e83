#pragma once
// Pictures in the kitty graphics protocol: the pixels as 24-bit RGB in base64, sent in chunks of
// at most 4096 bytes, placed at the cursor over a given number of cells, with no replies asked
// for and the cursor left where it is.
#include <string>
#include <string_view>

#include "hosts/terminal/picture.h"

namespace hestiva::terminal {

// The pixel rows top to bottom - 1 of the image as picture number id, shown over columns x rows
// cells at the cursor; a picture sent before under the same number is replaced.
std::string encodeKitty(const PixelImage& image, int top, int bottom, int id, int columns,
                        int rows);

// The bytes that take every kitty picture off the screen.
std::string kittyDeleteAll();

std::string base64(std::string_view bytes);

}  // namespace hestiva::terminal
