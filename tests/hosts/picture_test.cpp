// The picture encoders, read back by the tests' own decoders: what a terminal would paint must
// be the image, pixel for pixel, and nothing outside the strip that was sent.
#include "hosts/terminal/picture.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/terminal/kitty_graphics.h"
#include "hosts/terminal/sixel.h"
#include "tests/hosts/picture_decoders.h"

namespace hestiva::terminal {
namespace {

using readback::decodeKitty;
using readback::decodeSixel;
using readback::throughPercent;

// The 16 colours of the adapter.
constexpr std::uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// An image with every colour, black included, in a pattern that differs in every row and
// column, so a pixel out of place shows.
PixelImage patterned(int width, int height) {
  PixelImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int k = (x * 7 + y * 3 + (x / 5) * (y / 4)) % 19;
      image.pixels.push_back(k < 16 ? kColours[k] : 0x000000);
    }
  }
  return image;
}

struct StripCase {
  const char* name;
  int width, height;  // of the image
  int top, bottom;    // the strip sent
  bool fromTop;
};

// clang-format off
const StripCase kStrips[] = {
    {"a whole picture of whole bands",        480, 300,   0, 300, false},
    {"a cell row 13 pixels tall",             480, 325,  39,  52, false},
    {"a run of rows ending mid-band",         480, 325,  13,  65, false},
    {"the last row from the top",             480, 325, 312, 325, true},
    {"a last row starting mid-band",          800, 500, 460, 500, true},
    {"one pixel row",                          17,  10,   4,   5, false},
};
// clang-format on

TEST(SixelEncoder, PaintsExactlyTheStripSent) {
  for (const StripCase& c : kStrips) {
    SCOPED_TRACE(c.name);
    const PixelImage image = patterned(c.width, c.height);
    const std::string bytes = encodeSixel(image, c.top, c.bottom, c.fromTop);
    const readback::SixelPicture picture = decodeSixel(bytes);
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1b\\");
    EXPECT_EQ(picture.p2, 1) << "unpainted pixels must stay transparent";
    EXPECT_EQ(picture.aspectNumerator, 1) << "square pixels";
    EXPECT_EQ(picture.aspectDenominator, 1);
    const int start = c.fromTop ? 0 : c.top;
    ASSERT_EQ(picture.declaredWidth, c.width);
    ASSERT_EQ(picture.declaredHeight, c.bottom - start);
    EXPECT_EQ(picture.canvas.overpainted, 0);
    EXPECT_LE(picture.registers, 16u);
    int wrong = 0;
    for (int y = 0; y < picture.canvas.height; ++y) {
      for (int x = 0; x < picture.canvas.width; ++x) {
        const int row = start + y;
        const std::int64_t want =
            row >= c.top ? static_cast<std::int64_t>(throughPercent(image.at(x, row))) : -1;
        if (picture.canvas.at(x, y) != want && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << row << " is " << picture.canvas.at(x, y)
                        << ", want " << want;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(SixelEncoder, RepeatsRunsAndLeavesOutWhatIsNotPainted) {
  // A black picture 400 pixels wide: one colour, one repeat per band.
  const PixelImage black{400, 12, std::vector<std::uint32_t>(400 * 12, 0)};
  EXPECT_EQ(encodeSixel(black, 0, 12, false),
            "\x1bP0;1;0q\"1;1;400;12#0;2;0;0;0#0!400~-#0!400~\x1b\\");
  // Rows above the strip in a picture from the top are bands of nothing.
  EXPECT_EQ(encodeSixel(black, 6, 12, true), "\x1bP0;1;0q\"1;1;400;12#0;2;0;0;0-#0!400~\x1b\\");
}

TEST(KittyEncoder, SendsThePixelsInChunksThatAskForNoReply) {
  for (const StripCase& c : kStrips) {
    SCOPED_TRACE(c.name);
    const PixelImage image = patterned(c.width, c.height);
    const std::string bytes = encodeKitty(image, c.top, c.bottom, 7, 80, 2);
    std::size_t used = 0;
    const readback::KittyPicture picture = decodeKitty(bytes, &used);
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(used, bytes.size());
    EXPECT_EQ(picture.keys.at("a"), "T");
    EXPECT_EQ(picture.keys.at("q"), "2") << "no reply may arrive as a key";
    EXPECT_EQ(picture.keys.at("C"), "1") << "the cursor stays, so the last row cannot scroll";
    EXPECT_EQ(picture.keys.at("i"), "7");
    EXPECT_EQ(picture.keys.at("c"), "80");
    EXPECT_EQ(picture.keys.at("r"), "2");
    EXPECT_LE(picture.longestChunk, 4096u);
    ASSERT_EQ(picture.canvas.width, c.width);
    ASSERT_EQ(picture.canvas.height, c.bottom - c.top);
    int wrong = 0;
    for (int y = 0; y < picture.canvas.height; ++y) {
      for (int x = 0; x < picture.canvas.width; ++x) {
        wrong += picture.canvas.at(x, y) != image.at(x, c.top + y);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(KittyEncoder, Base64OfEveryTailLength) {
  EXPECT_EQ(base64(""), "");
  EXPECT_EQ(base64("M"), "TQ==");
  EXPECT_EQ(base64("Ma"), "TWE=");
  EXPECT_EQ(base64("Man"), "TWFu");
  EXPECT_EQ(base64(std::string("\xff\x00\x10", 3)), "/wAQ");
}

// A black image with one white line one pixel wide: a column x of a strip 640 wide and 8 tall
// (one cell row), or a row y of a strip 8 wide and 200 tall (one cell column). The scale works
// on each axis alone, so these show what becomes of a line across the whole frame.
PixelImage withLine(int width, int height, int x, int y) {
  PixelImage image{width, height,
                   std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0)};
  for (int v = 0; v < height; ++v) {
    for (int u = 0; u < width; ++u) {
      if (u == x || v == y) image.pixels[static_cast<std::size_t>(v * width + u)] = 0xFFFFFF;
    }
  }
  return image;
}

TEST(PictureScale, ALineOnePixelWideSurvivesEveryCellSize) {
  // Cell sizes of real terminals: xterm's 6 x 13, kitty's 9 x 20, a VT340's 10 x 20, and the
  // frame's own 8 x 8; 5 x 7 is smaller than any.
  for (const auto& [cellWidth, cellHeight] :
       {std::pair{6, 13}, {9, 20}, {10, 20}, {8, 8}, {5, 7}}) {
    SCOPED_TRACE(std::to_string(cellWidth) + " x " + std::to_string(cellHeight));
    const int width = 80 * cellWidth;
    const int height = 25 * cellHeight;
    for (int x = 0; x < 640; ++x) {
      const PixelImage scaled = scaleImage(withLine(640, 8, x, -1), width, cellHeight, 0);
      int lit = 0;
      for (int u = 0; u < width; ++u) {
        if (scaled.at(u, 0) != 0xFFFFFF) continue;
        ++lit;
        ASSERT_EQ(u / cellWidth, x / 8) << "column " << x << " leaves its text cell";
      }
      ASSERT_GE(lit, 1) << "column " << x << " is lost";
    }
    for (int y = 0; y < 200; ++y) {
      const PixelImage scaled = scaleImage(withLine(8, 200, -1, y), cellWidth, height, 0);
      int lit = 0;
      for (int v = 0; v < height; ++v) {
        if (scaled.at(0, v) != 0xFFFFFF) continue;
        ++lit;
        ASSERT_EQ(v / cellHeight, y / 8) << "row " << y << " leaves its text cell";
      }
      ASSERT_GE(lit, 1) << "row " << y << " is lost";
    }
  }
}

TEST(PictureScale, WholeMultiplesRepeatEachPixel) {
  const PixelImage frame = patterned(640, 200);
  const PixelImage same = scaleImage(frame, 640, 200, 0);
  EXPECT_EQ(same, frame);
  const PixelImage doubled = scaleImage(frame, 1280, 400, 0);
  for (int y = 0; y < 400; y += 7) {
    for (int x = 0; x < 1280; x += 3) ASSERT_EQ(doubled.at(x, y), frame.at(x / 2, y / 2));
  }
}

// Splits what the writer sent into its pictures, each with the cursor position before it.
struct Sent {
  int row = 0;  // the cursor row the picture was placed at
  bool displayMode = false;
  std::string picture;
};
std::vector<Sent> split(const std::string& bytes) {
  std::vector<Sent> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    Sent s;
    if (bytes.compare(at, 6, "\x1b[?80h") == 0) {
      s.displayMode = true;
      at += 6;
    }
    EXPECT_EQ(bytes.compare(at, 2, "\x1b["), 0) << "a picture without a cursor position";
    const std::size_t h = bytes.find('H', at);
    const std::string position = bytes.substr(at + 2, h - at - 2);
    s.row = position.empty() ? 1 : std::stoi(position);
    at = h + 1;
    std::size_t end;
    if (bytes.compare(at, 2, "\x1bP") == 0) {
      end = bytes.find("\x1b\\", at) + 2;
    } else {
      readback::decodeKitty(std::string_view(bytes).substr(at), &end);
      end += at;
    }
    s.picture = bytes.substr(at, end - at);
    at = end;
    if (s.displayMode) {
      EXPECT_EQ(bytes.compare(at, 6, "\x1b[?80l"), 0);
      at += 6;
    }
    out.push_back(s);
  }
  return out;
}

TEST(PictureWriter, SendsOnlyTheCellRowsThatChanged) {
  const int cw = 6, ch = 13;
  PixelImage image = patterned(80 * cw, 25 * ch);
  for (PictureProtocol protocol : {PictureProtocol::Sixel, PictureProtocol::Kitty}) {
    SCOPED_TRACE(protocol == PictureProtocol::Sixel ? "sixel" : "kitty");
    PictureWriter writer(protocol, 25);
    const std::vector<Sent> first = split(writer.render(image, cw, ch));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().row, 1);
    EXPECT_EQ(writer.render(image, cw, ch), "") << "nothing changed, nothing sent";

    // One pixel in cell row 3, and one in each of rows 10 and 11: two strips.
    PixelImage next = image;
    next.pixels[static_cast<std::size_t>((2 * ch + 5) * next.width + 100)] ^= 0xFFFFFF;
    next.pixels[static_cast<std::size_t>((9 * ch + 12) * next.width + 7)] ^= 0xFFFFFF;
    next.pixels[static_cast<std::size_t>((10 * ch) * next.width + 470)] ^= 0xFFFFFF;
    const std::vector<Sent> strips = split(writer.render(next, cw, ch));
    if (protocol == PictureProtocol::Sixel) {
      ASSERT_EQ(strips.size(), 2u);
      EXPECT_EQ(strips[0].row, 3);
      EXPECT_EQ(decodeSixel(strips[0].picture).declaredHeight, ch);
      EXPECT_EQ(strips[1].row, 10);
      EXPECT_EQ(decodeSixel(strips[1].picture).declaredHeight, 2 * ch);
      EXPECT_FALSE(strips[0].displayMode);
    } else {
      ASSERT_EQ(strips.size(), 3u);
      EXPECT_EQ(strips[0].row, 3);
      EXPECT_EQ(strips[1].row, 10);
      EXPECT_EQ(strips[2].row, 11);
      for (const Sent& s : strips) {
        const readback::KittyPicture p = decodeKitty(s.picture);
        EXPECT_EQ(p.keys.at("i"), std::to_string(s.row)) << "each row replaces its own picture";
        EXPECT_EQ(p.canvas.height, ch);
      }
    }
    image = next;
  }
}

TEST(PictureWriter, TheLastRowsNeverScrollTheTerminal) {
  const int cw = 6, ch = 13;
  PictureWriter writer(PictureProtocol::Sixel, 25);
  PixelImage image = patterned(80 * cw, 25 * ch);
  split(writer.render(image, cw, ch));
  image.pixels[static_cast<std::size_t>((24 * ch + 12) * image.width)] ^= 0xFFFFFF;
  const std::vector<Sent> strips = split(writer.render(image, cw, ch));
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_TRUE(strips[0].displayMode);
  EXPECT_EQ(strips[0].row, 1) << "display mode draws from the top left";
  const readback::SixelPicture p = decodeSixel(strips[0].picture);
  ASSERT_EQ(p.error, "");
  for (int y = 0; y < 24 * ch; ++y) ASSERT_EQ(p.canvas.at(0, y), -1) << "rows above stay";
  for (int y = 24 * ch; y < 25 * ch; ++y) {
    ASSERT_EQ(p.canvas.at(0, y), throughPercent(image.at(0, y))) << y;
  }
}

TEST(PictureWriter, XtermsLastRowInTheOneBandItDrawsThere) {
  // xterm draws no band that starts below the top of its last text row: that row goes out as
  // one band at its cursor position, the rest of its 13 rows in the row's own colour.
  const int cw = 6, ch = 13;
  PictureWriter writer(PictureProtocol::Sixel, 25);
  writer.setLastRow(LastRow::OneBand);
  PixelImage image{80 * cw, 25 * ch, std::vector<std::uint32_t>(80 * cw * 25 * ch, 0x0000AA)};
  // A white bar 8 rows tall in the last row, from x 60 to 119.
  for (int y = 24 * ch + 2; y < 24 * ch + 10; ++y) {
    for (int x = 60; x < 120; ++x)
      image.pixels[static_cast<std::size_t>(y * image.width + x)] = 0xFFFFFF;
  }
  const std::string bytes = writer.render(image, cw, ch);
  const std::vector<Sent> sent = split(bytes);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0].displayMode) << "rows 1 to 24 as before";
  EXPECT_EQ(decodeSixel(sent[0].picture).declaredHeight, 24 * ch);
  EXPECT_FALSE(sent[1].displayMode);
  EXPECT_EQ(sent[1].row, 25);
  const readback::SixelPicture last = decodeSixel(sent[1].picture);
  ASSERT_EQ(last.error, "");
  EXPECT_EQ(last.bands, 1);
  ASSERT_EQ(last.canvas.height, ch);
  const std::int64_t blue = throughPercent(0x0000AA), white = throughPercent(0xFFFFFF);
  for (int y = 0; y < ch; ++y) {
    for (int x = 0; x < last.canvas.width; ++x) {
      // The bar's 8 of 13 rows squeezed into 6: rows 1 to 4 of the band, nothing below it.
      const bool bar = x >= 60 && x < 120 && y >= 1 && y <= 4;
      ASSERT_EQ(last.canvas.at(x, y), bar ? white : blue) << x << "," << y;
    }
  }
}

TEST(PictureWriter, ALastRowLeftToTextIsNeverSent) {
  const int cw = 6, ch = 13;
  PictureWriter writer(PictureProtocol::Sixel, 25);
  writer.setLastRow(LastRow::Left);
  PixelImage image{80 * cw, 25 * ch, std::vector<std::uint32_t>(80 * cw * 25 * ch, 0x0000AA)};
  const std::vector<Sent> sent = split(writer.render(image, cw, ch));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].displayMode) << "it reaches the second last row";
  EXPECT_EQ(decodeSixel(sent[0].picture).declaredHeight, 24 * ch);
  // A change in the last row alone sends nothing.
  image.pixels[static_cast<std::size_t>((24 * ch + 3) * image.width + 10)] = 0xFFFFFF;
  EXPECT_EQ(writer.render(image, cw, ch), "");
}

TEST(PictureWriter, ErasingKittyPicturesDeletesTheirPlacements) {
  PictureWriter kitty(PictureProtocol::Kitty, 25);
  kitty.render(patterned(80, 25), 1, 1);
  EXPECT_EQ(kitty.erase(), "\x1b_Ga=d,d=A,q=2\x1b\\");
  EXPECT_FALSE(kitty.showing());
  PictureWriter sixel(PictureProtocol::Sixel, 25);
  sixel.render(patterned(80, 25), 1, 1);
  EXPECT_EQ(sixel.erase(), "") << "a sixel picture goes with the erased display";
  EXPECT_FALSE(sixel.render(patterned(80, 25), 1, 1).empty()) << "sent again after an erase";
}

}  // namespace
}  // namespace hestiva::terminal
