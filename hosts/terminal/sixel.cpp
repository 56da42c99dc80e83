#include "hosts/terminal/sixel.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <vector>

namespace hestiva::terminal {
namespace {

// Colour registers a picture may use; a picture of more colours gives the rest the nearest
// register (the host's frames have 16 at most).
constexpr std::size_t kMostRegisters = 256;

int percent(std::uint32_t channel) {
  return static_cast<int>((channel * 100 + 127) / 255);
}

int distance(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

void appendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

// One run of count equal sixel characters.
void appendRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    out += '!';
    appendNumber(out, count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// The picture of rows top to bottom - 1, starting at image row start (rows from there to top are
// transparent). With a fill colour, the picture is height rows tall and every pixel the rows do
// not paint takes the fill (register 0); without, height is bottom - start and unpainted pixels
// stay transparent.
std::string encode(const PixelImage& image, int start, int top, int bottom, int height,
                   std::optional<std::uint32_t> fill) {
  assert(start >= 0 && start <= top && top <= bottom && bottom <= image.height);
  const int width = image.width;
  const auto columns = static_cast<std::size_t>(width);

  // The registers: the fill first, then each colour of the painted rows as it is first met.
  std::vector<std::uint32_t> colours;
  if (fill) colours.push_back(*fill & 0xFFFFFF);
  std::vector<std::uint8_t> index(static_cast<std::size_t>(width) *
                                  static_cast<std::size_t>(bottom - top));
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = image.at(x, y) & 0xFFFFFF;
      auto found = std::find(colours.begin(), colours.end(), rgb);
      if (found == colours.end() && colours.size() < kMostRegisters) {
        colours.push_back(rgb);
        found = colours.end() - 1;
      } else if (found == colours.end()) {
        found = std::min_element(colours.begin(), colours.end(), [&](auto a, auto b) {
          return distance(a, rgb) < distance(b, rgb);
        });
      }
      index[static_cast<std::size_t>(y - top) * columns + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(found - colours.begin());
    }
  }

  // Parameters 0;1: the default aspect (overridden by the raster attributes below) and
  // transparent where no colour is set, so the rows outside the strip stay as they are; 0;0:
  // the picture's whole area in register 0 first.
  std::string out = fill ? "\x1bP0;0;0q\"1;1;" : "\x1bP0;1;0q\"1;1;";
  appendNumber(out, width);
  out += ';';
  appendNumber(out, height);
  for (std::size_t c = 0; c < colours.size(); ++c) {
    out += '#';
    appendNumber(out, static_cast<int>(c));
    out += ";2;";
    appendNumber(out, percent(colours[c] >> 16));
    out += ';';
    appendNumber(out, percent((colours[c] >> 8) & 0xFF));
    out += ';';
    appendNumber(out, percent(colours[c] & 0xFF));
  }

  std::vector<std::uint8_t> bits(columns);
  std::vector<bool> present(colours.size());
  for (int band = start; band < bottom; band += 6) {
    if (band > start) out += '-';
    const int from = std::max(band, top);
    const int to = std::min(band + 6, bottom);
    if (from >= to) continue;  // wholly above the strip: transparent
    std::fill(present.begin(), present.end(), false);
    for (int y = from; y < to; ++y) {
      for (std::size_t x = 0; x < columns; ++x)
        present[index[static_cast<std::size_t>(y - top) * columns + x]] = true;
    }
    bool firstColour = true;
    for (std::size_t c = 0; c < colours.size(); ++c) {
      if (!present[c]) continue;
      std::fill(bits.begin(), bits.end(), std::uint8_t{0});
      for (int y = from; y < to; ++y) {
        const auto bit = static_cast<std::uint8_t>(1u << (y - band));
        for (std::size_t x = 0; x < columns; ++x) {
          if (index[static_cast<std::size_t>(y - top) * columns + x] == c) bits[x] |= bit;
        }
      }
      std::size_t end = columns;
      while (end > 0 && bits[end - 1] == 0) --end;  // nothing painted after the last set bit
      if (!firstColour) out += '$';
      firstColour = false;
      out += '#';
      appendNumber(out, static_cast<int>(c));
      for (std::size_t x = 0; x < end;) {
        std::size_t run = x + 1;
        while (run < end && bits[run] == bits[x]) ++run;
        appendRun(out, static_cast<char>('?' + bits[x]), static_cast<int>(run - x));
        x = run;
      }
    }
  }
  out += "\x1b\\";
  return out;
}

}  // namespace

std::string encodeSixel(const PixelImage& image, int top, int bottom, bool fromTop) {
  const int start = fromTop ? 0 : top;
  return encode(image, start, top, bottom, bottom - start, std::nullopt);
}

std::string encodeFilledSixel(const PixelImage& image, int height, std::uint32_t fill) {
  return encode(image, 0, 0, image.height, height, fill);
}

}  // namespace hestiva::terminal
