#pragma once
// What the two PSF readers share: the glyph bitmaps of a font and the assignment of its glyphs
// to the code page 437 codes through the Unicode characters its table gives for each glyph.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "hosts/pixels/console_font.h"

namespace hestiva::pixels::psf {

// The glyphs of a font as they are found, one code at a time.
class GlyphMap {
 public:
  // glyphData: the font's glyphs, 8 bytes each, in glyph order.
  explicit GlyphMap(std::span<const std::uint8_t> glyphData);
  // The font's table says glyph `glyph` shows Unicode character u; the first glyph named for a
  // character wins.
  void add(std::size_t glyph, char32_t u);
  // The glyphs found; nullopt when most of the character set (the box drawing and shades the
  // screens use) is missing.
  std::optional<Glyphs> result() const;

 private:
  std::span<const std::uint8_t> data_;
  std::array<bool, 256> found_{};
  Glyphs glyphs_;
};

}  // namespace hestiva::pixels::psf
