#include "hosts/pixels/console_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/cp437.h"
#include "tests/support/table_cases.h"

namespace hestiva::pixels {
namespace {

using hestiva::testing::forEachCase;

// A small font of 8 x 8 glyphs in either PSF version: glyph g has every row equal to g, and its
// table entry names the Unicode character of code page 437 code g.
struct FontBuilder {
  int version = 2;
  std::size_t glyphs = 256;
  std::uint32_t height = 8, width = 8;
  bool table = true;
  // Table entries to use instead of the plain one for some glyphs, in the format's own bytes.
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> entries;

  std::vector<std::uint8_t> build() const {
    std::vector<std::uint8_t> b;
    const auto le32 = [&](std::uint32_t v) {
      for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    if (version == 1) {
      b = {0x36, 0x04, static_cast<std::uint8_t>((glyphs == 512 ? 1 : 0) | (table ? 2 : 0)),
           static_cast<std::uint8_t>(height)};
    } else {
      b = {0x72, 0xB5, 0x4A, 0x86};
      for (std::uint32_t v : {0u, 32u, table ? 1u : 0u, static_cast<std::uint32_t>(glyphs),
                              height * ((width + 7) / 8), height, width}) {
        le32(v);
      }
    }
    for (std::size_t g = 0; g < glyphs; ++g) {
      b.insert(b.end(), height * ((width + 7) / 8), static_cast<std::uint8_t>(g));
    }
    for (std::size_t g = 0; g < glyphs; ++g) {
      const auto own =
          std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == g; });
      if (own != entries.end()) {
        b.insert(b.end(), own->second.begin(), own->second.end());
      } else if (g < 256) {
        appendCharacter(b, console::cp437ToUnicode(static_cast<std::uint8_t>(g)));
      }
      appendEnd(b);
    }
    return b;
  }
  void appendCharacter(std::vector<std::uint8_t>& b, char32_t u) const {
    if (version == 1) {
      b.push_back(static_cast<std::uint8_t>(u));
      b.push_back(static_cast<std::uint8_t>(u >> 8));
      return;
    }
    std::string s;
    console::appendUtf8(s, u);
    b.insert(b.end(), s.begin(), s.end());
  }
  void appendEnd(std::vector<std::uint8_t>& b) const {
    if (version == 1) {
      b.insert(b.end(), {0xFF, 0xFF});
    } else {
      b.push_back(0xFF);
    }
  }
};

TEST(ConsoleFont, BothVersionsMapCodesThroughUnicode) {
  for (int version : {1, 2}) {
    FontBuilder f;
    f.version = version;
    const auto g = parsePsf(f.build());
    ASSERT_TRUE(g.has_value()) << "version " << version;
    EXPECT_EQ(g->rows['A'][0], 'A') << version;
    EXPECT_EQ(g->rows[219][7], 219) << version;      // the full block
    EXPECT_EQ(g->rows[0], g->rows[' ']) << version;  // code 0 shows as a blank
    EXPECT_EQ(version == 1 ? parsePsf2(f.build()) : parsePsf1(f.build()), std::nullopt);
  }
}

TEST(ConsoleFont, FirstGlyphNamedWinsAndSequencesAreSkipped) {
  for (int version : {1, 2}) {
    FontBuilder f;
    f.version = version;
    f.glyphs = 512;
    std::vector<std::uint8_t> glyph300, glyph65;
    // Glyph 65 gives 'A' only inside a sequence; glyph 300 names 'A' plainly, after it.
    f.appendCharacter(glyph65, 0x391);  // a Greek capital alpha first
    if (version == 1) {
      glyph65.insert(glyph65.end(), {0xFE, 0xFF});
    } else {
      glyph65.push_back(0xFE);
    }
    f.appendCharacter(glyph65, 'A');
    f.appendCharacter(glyph300, 'A');
    f.appendCharacter(glyph300, 'B');  // 'B' already has glyph 66
    f.entries = {{65, glyph65}, {300, glyph300}};
    const auto g = parsePsf(f.build());
    ASSERT_TRUE(g.has_value()) << version;
    EXPECT_EQ(g->rows['A'][0], static_cast<std::uint8_t>(300 & 0xFF)) << version;
    EXPECT_EQ(g->rows['B'][0], 'B') << version;
  }
}

TEST(ConsoleFont, RefusesWhatIsNotAnEightByEightFontWithATable) {
  const auto with = [](auto change) {
    FontBuilder f;
    change(f);
    return f.build();
  };
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"PSF1 header only, no table", {0x36, 0x04, 0x00, 0x08}},
      {"PSF1 glyphs cut short", {0x36, 0x04, 0x02, 0x08, 1, 2, 3}},
      {"PSF1 without a table", with([](FontBuilder& f) { f.version = 1, f.table = false; })},
      {"PSF1 of 16 rows", with([](FontBuilder& f) { f.version = 1, f.height = 16; })},
      {"PSF2 without a table", with([](FontBuilder& f) { f.table = false; })},
      {"PSF2 of 8 x 16", with([](FontBuilder& f) { f.height = 16; })},
      {"PSF2 of 16 x 8", with([](FontBuilder& f) { f.width = 16; })},
      {"too few of the characters", with([](FontBuilder& f) { f.glyphs = 128; })},
  };
  for (const auto& c : cases) EXPECT_FALSE(parsePsf(c.bytes).has_value()) << c.what;
  auto cut = with([](FontBuilder&) {});
  cut.resize(32 + 100 * 8);  // PSF2 glyphs cut short
  EXPECT_FALSE(parsePsf(cut).has_value());
  EXPECT_FALSE(loadConsoleFont("/nonexistent/font.psf.gz").has_value());
}

// The system's compressed fonts read the same as their decompressed bytes, and carry the box
// drawing and shade characters the screens use.
TEST(ConsoleFont, SystemFontHasTheBoxAndShadeCharacters) {
  const auto font = findConsoleFont();
  if (!font) GTEST_SKIP() << "no console font installed (console-setup-linux)";
  for (int code : {int{'A'}, 176, 177, 178, 219, 201, 205, 186, 196, 179}) {
    int rows = 0;
    for (auto row : font->rows[static_cast<std::size_t>(code)]) rows += row != 0;
    EXPECT_GT(rows, 0) << code;
  }
  for (auto row : font->rows[219]) EXPECT_EQ(row, 0xFF);

  std::FILE* pipe = popen(("gzip -dcf '" + font->source + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::uint8_t> plain;
  for (int c; (c = std::fgetc(pipe)) != EOF;) plain.push_back(static_cast<std::uint8_t>(c));
  pclose(pipe);
  const auto again = parsePsf(plain);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->rows, font->rows);
}

}  // namespace
}  // namespace hestiva::pixels
