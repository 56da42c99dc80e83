#include "hosts/pixels/psf.h"

#include <algorithm>
#include <utility>

#include "console/cp437.h"

namespace hestiva::pixels {
namespace {

constexpr std::size_t kGlyphBytes = 8;
constexpr char32_t kBadUtf8 = 0xFFFFFFFF;

// Every code's Unicode character, sorted by character, so that a table entry finds its codes
// (two codes may show the same character) by a binary search.
using CodeOfUnicode = std::array<std::pair<char32_t, std::uint8_t>, 256>;
const CodeOfUnicode& codesByUnicode() {
  static const CodeOfUnicode table = [] {
    CodeOfUnicode t{};
    for (int code = 0; code < 256; ++code) {
      const auto c = static_cast<std::uint8_t>(code);
      t[c] = {console::cp437ToUnicode(c), c};
    }
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Decodes one UTF-8 character at b[i], advancing i; kBadUtf8 on a bad sequence.
char32_t nextUtf8(std::span<const std::uint8_t> b, std::size_t& i) {
  const std::uint8_t c = b[i++];
  if (c < 0x80) return c;
  const int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
  if (more == 0) return kBadUtf8;
  char32_t v = c & (0x3Fu >> more);
  for (int k = 0; k < more; ++k) {
    if (i >= b.size() || (b[i] & 0xC0) != 0x80) return kBadUtf8;
    v = (v << 6) | (b[i++] & 0x3Fu);
  }
  return v;
}

}  // namespace

namespace psf {

GlyphMap::GlyphMap(std::span<const std::uint8_t> glyphData) : data_(glyphData) {}

void GlyphMap::add(std::size_t glyph, char32_t u) {
  const auto& table = codesByUnicode();
  const auto range =
      std::equal_range(table.begin(), table.end(), std::pair{u, std::uint8_t{0}},
                       [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::size_t at = glyph * kGlyphBytes;
  if (at + kGlyphBytes > data_.size()) return;
  for (auto it = range.first; it != range.second; ++it) {
    if (found_[it->second]) continue;
    found_[it->second] = true;
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(at), kGlyphBytes,
                glyphs_.rows[it->second].begin());
  }
}

std::optional<Glyphs> GlyphMap::result() const {
  if (std::count(found_.begin(), found_.end(), true) < 200) return std::nullopt;
  return glyphs_;
}

}  // namespace psf

// Version 1: a 4-byte header (magic, mode, glyph height), 256 or 512 glyphs of one byte a row,
// then for each glyph 16-bit characters up to 0xFFFF (0xFFFE starts sequences, not used here).
std::optional<Glyphs> parsePsf1(std::span<const std::uint8_t> b) {
  constexpr std::uint8_t k512Glyphs = 0x01, kHasTable = 0x02, kTableSequences = 0x04;
  if (b.size() < 4 || b[0] != 0x36 || b[1] != 0x04) return std::nullopt;
  const std::uint8_t mode = b[2];
  if (b[3] != 8 || !(mode & (kHasTable | kTableSequences))) return std::nullopt;
  const std::size_t glyphCount = (mode & k512Glyphs) ? 512 : 256;
  const std::size_t tableAt = 4 + glyphCount * kGlyphBytes;
  if (tableAt > b.size()) return std::nullopt;
  psf::GlyphMap map(b.subspan(4, glyphCount * kGlyphBytes));
  std::size_t i = tableAt;
  for (std::size_t glyph = 0; glyph < glyphCount && i + 1 < b.size(); ++glyph) {
    for (bool inSequence = false; i + 1 < b.size();) {
      const std::uint32_t u = b[i] | static_cast<std::uint32_t>(b[i + 1]) << 8;
      i += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) inSequence = true;
      if (!inSequence) map.add(glyph, static_cast<char32_t>(u));
    }
  }
  return map.result();
}

// Version 2: a 32-byte header of little-endian words (magic, version, header size, flags,
// glyph count, bytes a glyph, height, width), the glyphs, then for each glyph UTF-8 characters
// up to 0xFF (0xFE starts sequences, not used here).
std::optional<Glyphs> parsePsf2(std::span<const std::uint8_t> b) {
  constexpr std::uint32_t kHasTable = 1;
  if (b.size() < 32 || le32(b, 0) != 0x864AB572u) return std::nullopt;
  const std::size_t dataAt = le32(b, 8), glyphCount = le32(b, 16);
  if (!(le32(b, 12) & kHasTable) || le32(b, 20) != kGlyphBytes || le32(b, 24) != 8 ||
      le32(b, 28) != 8 || glyphCount == 0 || glyphCount > 4096 || dataAt > b.size()) {
    return std::nullopt;
  }
  const std::size_t tableAt = dataAt + glyphCount * kGlyphBytes;
  if (tableAt > b.size()) return std::nullopt;
  psf::GlyphMap map(b.subspan(dataAt, glyphCount * kGlyphBytes));
  std::size_t i = tableAt;
  for (std::size_t glyph = 0; glyph < glyphCount && i < b.size(); ++glyph) {
    for (bool inSequence = false; i < b.size() && b[i] != 0xFF;) {
      if (b[i] == 0xFE) {
        inSequence = true;
        ++i;
        continue;
      }
      const char32_t u = nextUtf8(b, i);
      if (!inSequence && u != kBadUtf8) map.add(glyph, u);
    }
    ++i;
  }
  return map.result();
}

}  // namespace hestiva::pixels
