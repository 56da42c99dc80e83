#pragma once
// The 8 x 8 glyphs of the screen's character set, taken from a console font that a system
// package installs (PSF version 1 or 2, gzip-compressed or plain, with a Unicode table). No font
// is shipped with the program: each code page 437 code is looked up through its Unicode
// character.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hestiva::pixels {

struct Glyphs {
  // Row bytes of each glyph, top row first, most significant bit leftmost.
  std::array<std::array<std::uint8_t, 8>, 256> rows{};
  std::string source;  // the file the glyphs came from
};

// The font files looked for, best first: $HESTIVA_FONT, then the 8 x 8 fonts of the system's
// console fonts.
std::vector<std::string> consoleFontCandidates();
// Reads a font file and maps every code page 437 code to its glyph. nullopt if the file is
// missing or unusable.
std::optional<Glyphs> loadConsoleFont(const std::string& path);
// The first candidate that loads.
std::optional<Glyphs> findConsoleFont();

// The glyphs of a font file's bytes: gzip-compressed or plain, PSF1 or PSF2.
std::optional<Glyphs> parseConsoleFont(std::span<const std::uint8_t> bytes);
// The glyphs of an uncompressed PSF font, either version.
std::optional<Glyphs> parsePsf(std::span<const std::uint8_t> bytes);
// One reader per version; each needs 8 x 8 glyphs and a Unicode table.
std::optional<Glyphs> parsePsf1(std::span<const std::uint8_t> bytes);
std::optional<Glyphs> parsePsf2(std::span<const std::uint8_t> bytes);

}  // namespace hestiva::pixels
