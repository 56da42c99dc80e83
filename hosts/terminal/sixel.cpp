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

// The rows top to bottom - 1 as colour-register numbers, row-major: the registers are the fill
// first, then each colour of the rows as it is first met; past the last register a colour takes
// the nearest one.
struct Registers {
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> index;
};

Registers assignRegisters(const PixelImage& image, int top, int bottom,
                          std::optional<std::uint32_t> fill) {
  Registers r;
  if (fill) r.colours.push_back(*fill & 0xFFFFFF);
  r.index.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(bottom - top));
  auto slot = r.index.begin();
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t rgb = image.at(x, y) & 0xFFFFFF;
      auto found = std::find(r.colours.begin(), r.colours.end(), rgb);
      if (found == r.colours.end() && r.colours.size() < kMostRegisters) {
        r.colours.push_back(rgb);
        found = r.colours.end() - 1;
      } else if (found == r.colours.end()) {
        found = std::min_element(r.colours.begin(), r.colours.end(), [&](auto a, auto b) {
          return distance(a, rgb) < distance(b, rgb);
        });
      }
      *slot++ = static_cast<std::uint8_t>(found - r.colours.begin());
    }
  }
  return r;
}

// The introducer, the raster attributes and the colour registers. Parameters 0;1: the default
// aspect (overridden by the raster attributes) and transparent where no colour is set, so the
// rows outside the strip stay as they are; 0;0: the picture's whole area in register 0 first.
void appendHeader(std::string& out, int width, int height, const Registers& r, bool filled) {
  out += filled ? "\x1bP0;0;0q\"1;1;" : "\x1bP0;1;0q\"1;1;";
  appendNumber(out, width);
  out += ';';
  appendNumber(out, height);
  for (std::size_t c = 0; c < r.colours.size(); ++c) {
    out += '#';
    appendNumber(out, static_cast<int>(c));
    out += ";2;";
    appendNumber(out, percent(r.colours[c] >> 16));
    out += ';';
    appendNumber(out, percent((r.colours[c] >> 8) & 0xFF));
    out += ';';
    appendNumber(out, percent(r.colours[c] & 0xFF));
  }
}

// One band of six pixel rows from image row band, of which rows from to to - 1 are painted (the
// strip begins at image row top): each register the band uses, as runs of sixels, joined by
// carriage returns.
void appendBand(std::string& out, const Registers& r, std::size_t columns, int band, int from,
                int to, int top) {
  const auto at = [&](int y, std::size_t x) {
    return r.index[static_cast<std::size_t>(y - top) * columns + x];
  };
  std::vector<bool> present(r.colours.size());
  for (int y = from; y < to; ++y) {
    for (std::size_t x = 0; x < columns; ++x) present[at(y, x)] = true;
  }
  std::vector<std::uint8_t> bits(columns);
  bool firstColour = true;
  for (std::size_t c = 0; c < r.colours.size(); ++c) {
    if (!present[c]) continue;
    std::fill(bits.begin(), bits.end(), std::uint8_t{0});
    for (int y = from; y < to; ++y) {
      const auto bit = static_cast<std::uint8_t>(1u << (y - band));
      for (std::size_t x = 0; x < columns; ++x) {
        if (at(y, x) == c) bits[x] |= bit;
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

// The picture of rows top to bottom - 1, starting at image row start (rows from there to top are
// transparent). With a fill colour, the picture is height rows tall and every pixel the rows do
// not paint takes the fill (register 0); without, height is bottom - start and unpainted pixels
// stay transparent.
std::string encode(const PixelImage& image, int start, int top, int bottom, int height,
                   std::optional<std::uint32_t> fill) {
  assert(start >= 0 && start <= top && top <= bottom && bottom <= image.height);
  const Registers registers = assignRegisters(image, top, bottom, fill);
  std::string out;
  appendHeader(out, image.width, height, registers, fill.has_value());
  for (int band = start; band < bottom; band += 6) {
    if (band > start) out += '-';
    const int from = std::max(band, top);
    const int to = std::min(band + 6, bottom);
    if (from >= to) continue;  // wholly above the strip: transparent
    appendBand(out, registers, static_cast<std::size_t>(image.width), band, from, to, top);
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
