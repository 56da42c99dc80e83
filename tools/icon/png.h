#pragma once
// A PNG writer for the build's own pictures (the icons): 8-bit RGB, compressed by a small
// deflate of its own (runs of a colour and copies of the row above, in the fixed Huffman code),
// so it needs nothing beyond the standard library.
#include <cstdint>
#include <string>
#include <vector>

namespace hestiva::icon {

// The PNG file of a width x height picture of 0xRRGGBB pixels, row by row.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint32_t>& rgb);

// Writes the bytes to the file; false when it cannot.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace hestiva::icon
