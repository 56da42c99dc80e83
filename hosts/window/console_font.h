#pragma once
// The 8 x 8 glyphs of the screen's character set, taken from a console font that a system
// package installs (PSF format, gzip-compressed, with a Unicode table). No font is shipped with
// the program: each code page 437 code is looked up through its Unicode character.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hestiva::hosts {

struct Glyphs {
  // Row bytes of each glyph, top row first, most significant bit leftmost.
  std::array<std::array<std::uint8_t, 8>, 256> rows{};
  std::string source;  // the file the glyphs came from
};

// The font files looked for, best first.
std::vector<std::string> consoleFontCandidates();
// Reads a PSF1 or PSF2 font (gzip-compressed or plain) of 8 x 8 glyphs with a Unicode table and
// maps every code page 437 code to its glyph. nullopt if the file is missing or unusable.
std::optional<Glyphs> loadConsoleFont(const std::string& path);
// The first candidate that loads.
std::optional<Glyphs> findConsoleFont();
// Parses the bytes of a PSF font (already decompressed).
std::optional<Glyphs> parsePsf(const std::vector<std::uint8_t>& bytes);

}  // namespace hestiva::hosts
