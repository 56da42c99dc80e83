/*
 * Builds the escape sequences that show a band of an image's rows through the kitty graphics
 * protocol, and the one that removes the pictures again. The pixels are packed into RGB bytes,
 * encoded as base64 and cut into chunks, each in a command of its own. The functions only return
 * strings; writing them to the terminal is left to the caller.
 */
#include "hosts/terminal/kitty_graphics.h"

#include <cassert>
#include <cstdint>

namespace hestiva::terminal {
namespace {

// The protocol's largest chunk of base64 data in one command.
constexpr std::size_t kChunk = 4096;

void appendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

}  // namespace

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Every group of three bytes, full or not, gives four digits: 4 bytes need (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]))
                                << 8 |
                            static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  const std::size_t left = bytes.size() - i;
  // One or two bytes left over are padded with "=" to four digits: the single byte "M" (0x4D)
  // gives digits 19 and 16, so "TQ==".
  if (left > 0) {
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (left == 2) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += left == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string encodeKitty(const PixelImage& image, int top, int bottom, int id, int columns,
                        int rows) {
  // The rows run from top up to but not including bottom, and the band must hold at least one.
  assert(top >= 0 && top < bottom && bottom <= image.height);
  std::string rgb;
  rgb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(bottom - top) * 3);
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.at(x, y);
      // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; anything above is dropped.
      rgb += static_cast<char>((p >> 16) & 0xFF);
      rgb += static_cast<char>((p >> 8) & 0xFF);
      rgb += static_cast<char>(p & 0xFF);
    }
  }
  const std::string data = base64(rgb);

  // Transmit and show (a=T), 24-bit pixels, the cells to cover, the cursor not moved (C=1), no
  // replies (q=2); the placement number is fixed, so the picture replaces its own last placement.
  std::string out = "\x1b_Ga=T,f=24,s=";
  appendNumber(out, image.width);
  out += ",v=";
  appendNumber(out, bottom - top);
  out += ",c=";
  appendNumber(out, columns);
  out += ",r=";
  appendNumber(out, rows);
  out += ",i=";
  appendNumber(out, id);
  out += ",p=1,C=1,q=2";
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    // Only the first command carries the picture's keys; m=1 says more data follows. 10000 digits
    // go out as 4096, 4096 and 1808, marked 1, 1 and 0, while exactly 4096 make a single command
    // with m=0.
    const bool last = at + kChunk >= data.size();
    if (at > 0) out += "\x1b_Gq=2";
    out += last ? ",m=0;" : ",m=1;";
    out.append(data, at, kChunk);
    out += "\x1b\\";
  }
  return out;
}

std::string kittyDeleteAll() {
  // The capital A also frees the stored image data, where a small one would remove only the
  // placements.
  return "\x1b_Ga=d,d=A,q=2\x1b\\";
}

}  // namespace hestiva::terminal
