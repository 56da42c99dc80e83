/*
 * Builds a table of glyph bitmaps, indexed by code page 437 code, from the first usable console
 * font on the system. The search walks the candidate paths in order; each file is decompressed
 * into memory and handed to the parser. The parser checks the header, turns the font's Unicode
 * table into a map from character to glyph index, then looks up each of the 256 codes through it.
 * Failure at any stage comes back as nullopt, which sends the search on to the next path.
 */
#include "hosts/window/console_font.h"

#include <zlib.h>

#include <cstdlib>
#include <map>

#include "console/cp437.h"

namespace hestiva::hosts {
namespace {

// Decodes one UTF-8 character at bytes[i], advancing i; 0xFFFFFFFF on a bad sequence.
char32_t nextUtf8(const std::vector<std::uint8_t>& b, std::size_t& i, std::size_t end) {
  // Reads without a bounds check, so the caller makes sure that i is below end. At least one byte
  // is consumed even on a bad sequence, which keeps the caller's loop moving.
  const std::uint8_t c = b[i++];
  int more = 0;
  char32_t v = 0;
  if (c < 0x80) return c;
  if ((c & 0xE0) == 0xC0) {
    more = 1;
    v = c & 0x1Fu;
  } else if ((c & 0xF0) == 0xE0) {
    more = 2;
    v = c & 0x0Fu;
  } else if ((c & 0xF8) == 0xF0) {
    more = 3;
    v = c & 0x07u;
  } else {
    return 0xFFFFFFFF;
  }
  for (int k = 0; k < more; ++k) {
    // The offending byte is not consumed: a 0xFF that cuts a sequence short is still seen by the
    // caller as the end of the glyph's entry.
    if (i >= end || (b[i] & 0xC0) != 0x80) return 0xFFFFFFFF;
    // Six bits are added per byte: E2 94 80 starts as 2, becomes 0x94, then 0x2500.
    v = (v << 6) | (b[i++] & 0x3Fu);
  }
  return v;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

}  // namespace

std::vector<std::string> consoleFontCandidates() {
  std::vector<std::string> out;
  if (const char* env = std::getenv("HESTIVA_FONT"); env != nullptr && *env != '\0') {
    out.emplace_back(env);
  }
  for (const char* name : {"Uni2-VGA8", "Uni1-VGA8", "Lat15-VGA8", "Lat2-VGA8", "FullGreek-VGA8",
                           "Lat38-VGA8", "Lat7-VGA8"}) {
    out.push_back(std::string("/usr/share/consolefonts/") + name + ".psf.gz");
  }
  return out;
}

std::optional<Glyphs> parsePsf(const std::vector<std::uint8_t>& b) {
  std::size_t glyphCount = 0, glyphBytes = 0, height = 0, width = 0, dataAt = 0;
  bool psf2 = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    const std::uint8_t mode = b[2];
    height = b[3];
    width = 8;
    glyphBytes = height;
    glyphCount = (mode & 0x01) ? 512 : 256;
    if (!(mode & 0x02) && !(mode & 0x04)) return std::nullopt;  // no Unicode table
    dataAt = 4;
  } else if (b.size() >= 32 && b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86) {
    psf2 = true;
    dataAt = le32(b, 8);
    if (!(le32(b, 12) & 1u)) return std::nullopt;  // no Unicode table
    glyphCount = le32(b, 16);
    glyphBytes = le32(b, 20);
    height = le32(b, 24);
    width = le32(b, 28);
  } else {
    return std::nullopt;
  }
  // Both formats meet the same limits here, so the code below can rely on eight rows of one byte
  // each.
  if (width != 8 || height != 8 || glyphBytes != 8 || glyphCount == 0 || glyphCount > 4096) {
    return std::nullopt;
  }
  // The bitmaps must end within the file, as the copy at the end reads them unchecked. A PSF1 font
  // of 256 glyphs has its table at 4 + 256 * 8 = 2052.
  const std::size_t tableAt = dataAt + glyphCount * glyphBytes;
  if (tableAt > b.size()) return std::nullopt;

  // Unicode character -> glyph index, first mapping wins.
  std::map<char32_t, std::size_t> byUnicode;
  std::size_t i = tableAt;
  // The table has no glyph numbers: the nth terminated entry belongs to the nth glyph, so each
  // pass must stop just after its terminator.
  for (std::size_t glyph = 0; glyph < glyphCount && i < b.size(); ++glyph) {
    bool inSequence = false;
    if (psf2) {
      while (i < b.size() && b[i] != 0xFF) {
        // From here to the end of the entry come sequences of several characters, which are read
        // past but not mapped.
        if (b[i] == 0xFE) {
          inSequence = true;
          ++i;
          continue;
        }
        const char32_t u = nextUtf8(b, i, b.size());
        if (!inSequence && u != 0xFFFFFFFF) byUnicode.emplace(u, glyph);
      }
      ++i;
    } else {
      while (i + 1 < b.size()) {
        const std::uint32_t u =
            static_cast<std::uint32_t>(b[i]) | static_cast<std::uint32_t>(b[i + 1]) << 8;
        i += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) {
          inSequence = true;
          continue;
        }
        if (!inSequence) byUnicode.emplace(static_cast<char32_t>(u), glyph);
      }
    }
  }

  Glyphs g;
  std::size_t found = 0;
  for (int code = 0; code < 256; ++code) {
    const char32_t u = console::cp437ToUnicode(static_cast<std::uint8_t>(code));
    auto it = byUnicode.find(u);
    if (it == byUnicode.end()) continue;  // stays blank
    ++found;
    // Glyph 5 of a font whose data starts at 32 is read from 32 + 5 * 8 = 72.
    const std::size_t at = dataAt + it->second * glyphBytes;
    for (std::size_t r = 0; r < 8; ++r) g.rows[static_cast<std::size_t>(code)][r] = b[at + r];
  }
  // A font that lacks most of the character set (the box drawing and shades the screens use)
  // is no use.
  if (found < 200) return std::nullopt;
  return g;
}

std::optional<Glyphs> loadConsoleFont(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");  // reads plain files too
  if (f == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[8192];
  for (;;) {
    const int n = gzread(f, buffer, sizeof buffer);
    if (n < 0) {
      gzclose(f);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
    // Checked after each chunk, so a small file that inflates enormously is dropped at most 8192
    // bytes past the limit.
    if (bytes.size() > (1u << 20)) {  // no console font is this large
      gzclose(f);
      return std::nullopt;
    }
  }
  gzclose(f);
  auto glyphs = parsePsf(bytes);
  if (glyphs) glyphs->source = path;
  return glyphs;
}

std::optional<Glyphs> findConsoleFont() {
  for (const auto& path : consoleFontCandidates()) {
    if (auto g = loadConsoleFont(path)) return g;
  }
  return std::nullopt;
}

}  // namespace hestiva::hosts
