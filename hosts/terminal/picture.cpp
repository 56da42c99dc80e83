/*
 * Scales pixel images and turns the step from one picture to the next into terminal bytes. A
 * render compares the new image with the one kept from the last call, gathers neighbouring changed
 * cell rows into runs, and encodes each run for the protocol in use. The kept image stands for
 * what the terminal shows, so the caller has to write the returned bytes in order, and has to
 * invalidate or erase when the display changes by other means.
 */
#include "hosts/terminal/picture.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "hosts/terminal/kitty_graphics.h"
#include "hosts/terminal/sixel.h"

namespace hestiva::terminal {
namespace {

constexpr int kPictureColumns = 80;

struct Span {
  int from = 0;  // the source pixels [from, to) that one target pixel takes
  int to = 0;
};

// For each of the target pixels along one axis, the source pixels it takes.
std::vector<Span> spans(int source, int target) {
  std::vector<Span> out(static_cast<std::size_t>(target));
  if (target >= source) {
    for (int t = 0; t < target; ++t) {
      // The source pixel under the target pixel's centre, in whole numbers: 2 pixels grown to 5
      // are taken as 0, 0, 1, 1, 1. The 64-bit factor keeps the products from overflowing.
      const int s = static_cast<int>((2LL * t + 1) * source / (2LL * target));
      out[static_cast<std::size_t>(t)] = {s, s + 1};
    }
    return out;
  }
  // Starts each span inside out, so the first source pixel that lands in it sets both ends.
  // Shrinking 5 pixels to 2 gives [0, 2) and [2, 5). Source centres lie less than one target pixel
  // apart, so no span stays empty.
  for (auto& span : out) span = {source, 0};
  for (int s = 0; s < source; ++s) {
    auto& span = out[static_cast<std::size_t>((2LL * s + 1) * target / (2LL * source))];
    span.from = std::min(span.from, s);
    span.to = std::max(span.to, s + 1);
  }
  return out;
}

}  // namespace

PixelImage scaleImage(const PixelImage& source, int width, int height, std::uint32_t background) {
  PixelImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (source.width <= 0 || source.height <= 0) return out;
  const std::vector<Span> xs = spans(source.width, width);
  const std::vector<Span> ys = spans(source.height, height);
  // Shared by all target pixels without clearing: kinds goes back to 0 for each one, and an entry
  // is set anew before it is counted.
  std::array<std::pair<std::uint32_t, int>, 16> counts{};
  for (int y = 0; y < height; ++y) {
    const Span& sy = ys[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      const Span& sx = xs[static_cast<std::size_t>(x)];
      std::uint32_t chosen = background;
      if (sx.to - sx.from == 1 && sy.to - sy.from == 1) {
        chosen = source.at(sx.from, sy.from);
      } else {
        std::size_t kinds = 0;
        int best = 0;
        for (int v = sy.from; v < sy.to; ++v) {
          for (int u = sx.from; u < sx.to; ++u) {
            const std::uint32_t p = source.at(u, v);
            // Background pixels get no vote, so one white pixel among eight of background still
            // makes the result white. A block of nothing else keeps the background chosen above.
            if (p == background) continue;
            std::size_t k = 0;
            while (k < kinds && counts[k].first != p) ++k;
            if (k == kinds) {
              // Once 16 colours are counted, a further one in the same block is ignored.
              if (kinds == counts.size()) continue;
              counts[kinds++] = {p, 0};
            }
            // Strictly greater, so on a tie the colour that reached the count first stays.
            if (++counts[k].second > best) {
              best = counts[k].second;
              chosen = p;
            }
          }
        }
      }
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)] = chosen;
    }
  }
  return out;
}

std::uint32_t mostCommonColour(const PixelImage& image) {
  // Kept in order of first appearance, which is how a tie goes to the first colour. The search is
  // linear and suits images of few colours.
  std::vector<std::pair<std::uint32_t, std::size_t>> counts;
  for (std::uint32_t p : image.pixels) {
    auto it =
        std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == p; });
    if (it == counts.end()) {
      counts.emplace_back(p, 1);
    } else {
      ++it->second;
    }
  }
  if (counts.empty()) return 0;
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

std::string PictureWriter::render(const PixelImage& next, [[maybe_unused]] int cellWidth,
                                  int cellHeight) {
  assert(next.width == kPictureColumns * cellWidth && next.height == rows_ * cellHeight);
  const bool all = !last_ || last_->width != next.width || last_->height != next.height;
  // Counts pixels, not bytes: it is used as an offset into the pixel vectors.
  const auto rowBytes = static_cast<std::size_t>(next.width) * static_cast<std::size_t>(cellHeight);
  auto changed = [&](int row) {
    if (all) return true;
    const auto from = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * rowBytes);
    const auto to = from + static_cast<std::ptrdiff_t>(rowBytes);
    return !std::equal(next.pixels.begin() + from, next.pixels.begin() + to,
                       last_->pixels.begin() + from);
  };
  std::string out;
  const int rowsSent = lastRow_ == LastRow::Left ? rows_ - 1 : rows_;
  // Changed rows 3, 4 and 9 give the runs [3, 5) and [9, 10), each sent on its own.
  for (int row = 0; row < rowsSent;) {
    if (!changed(row)) {
      ++row;
      continue;
    }
    int end = row + 1;
    while (end < rowsSent && changed(end)) ++end;
    // Only a run that includes the last row is split; a cell of six pixel rows or fewer fits in
    // one band as it is.
    const bool squeezeLast = protocol_ == PictureProtocol::Sixel && lastRow_ == LastRow::OneBand &&
                             end == rows_ && cellHeight > 6;
    if (squeezeLast && end - 1 > row) {
      out += sixelRun(next, row, end - 1, cellHeight);
    }
    if (squeezeLast) {
      out += "\x1b[" + std::to_string(rows_) + ";1H";
      out += lastRowInOneBand(next, cellHeight);
    } else if (protocol_ == PictureProtocol::Kitty) {
      // Each cell row is a picture of its own, numbered from 1, so sending a row again replaces
      // just that row.
      for (int r = row; r < end; ++r) {
        out += "\x1b[" + std::to_string(r + 1) + ";1H";
        out += encodeKitty(next, r * cellHeight, (r + 1) * cellHeight, r + 1, kPictureColumns, 1);
      }
    } else {
      out += sixelRun(next, row, end, cellHeight);
    }
    row = end;
  }
  // The whole image is kept, even a last row that was left out. That row would later count as
  // unchanged, so the caller must have everything sent again when it changes the last row's kind.
  last_ = next;
  return out;
}

std::string PictureWriter::sixelRun(const PixelImage& next, int row, int end,
                                    int cellHeight) const {
  // With 25 rows, runs ending at 24 or 25 come here, and one ending at 23 is placed by the cursor.
  if (end >= rows_ - 1) {
    // After a picture in scrolling mode the cursor goes to the row below it, and a band of six
    // pixel rows can reach into the next cell row: near the bottom that would scroll the
    // terminal. Display mode draws from the top left and never scrolls.
    return "\x1b[?80h\x1b[H" + encodeSixel(next, row * cellHeight, end * cellHeight, true) +
           "\x1b[?80l";
  }
  return "\x1b[" + std::to_string(row + 1) + ";1H" +
         encodeSixel(next, row * cellHeight, end * cellHeight, false);
}

std::string PictureWriter::lastRowInOneBand(const PixelImage& next, int cellHeight) const {
  PixelImage strip{next.width, cellHeight, {}};
  const auto from = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(rows_ - 1) *
                                                static_cast<std::size_t>(cellHeight) *
                                                static_cast<std::size_t>(next.width));
  // Takes everything to the end of the image, which relies on its being exactly rows_ cells tall.
  strip.pixels.assign(next.pixels.begin() + from, next.pixels.end());
  // The row's most common colour: its background.
  const std::uint32_t background = mostCommonColour(strip);
  // The width stays, only the height shrinks: of 20 pixel rows each band row takes three or four,
  // and strokes win over the background.
  return encodeFilledSixel(scaleImage(strip, next.width, 6, background), cellHeight, background);
}

std::string PictureWriter::erase() {
  // Forgetting the image makes showing() false and the next render a full one.
  last_.reset();
  return protocol_ == PictureProtocol::Kitty ? kittyDeleteAll() : std::string();
}

}  // namespace hestiva::terminal
