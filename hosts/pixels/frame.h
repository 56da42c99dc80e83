#pragma once
// The picture of the colour graphics screen, 640 x 200 pixels, drawn from the adapter's state:
// text mode as 8 x 8 glyphs (16 x 8 at 40 columns) in the 16 text colours with blink and an
// underline cursor, the 320-dot mode with its background and palette (each dot two pixels
// wide), the 640-dot mode white on black, and the characters written on a graphics screen
// drawn in its text colour. Every host that shows pixels (the window, pictures in a terminal,
// the browser) draws this same picture. Pixels are palette indices 0-15 of the adapter's
// colours; black (0) wherever nothing is drawn.
#include <cstdint>
#include <span>
#include <vector>

#include "console/screen.h"
#include "hosts/pixels/console_font.h"

namespace hestiva::pixels {

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 200;

// 0xRRGGBB of the adapter's 16 colours.
std::uint32_t paletteRgb(int index);

// Which phase of the blink a picture shows.
struct Phase {
  bool blinkVisible = true;   // blinking characters show
  bool cursorVisible = true;  // the cursor shows (when the screen has one)
};

// Draws pixel rows firstRow .. firstRow + out.size() / kFrameWidth - 1 of the picture into out,
// kFrameWidth palette indices a row. Rows outside 0-199 are left as they are.
void drawRows(const console::Screen& screen, const Glyphs& glyphs, Phase phase, int firstRow,
              std::span<std::uint8_t> out);

// The whole picture as palette indices (kFrameWidth x kFrameHeight, row-major).
std::vector<std::uint8_t> drawFrame(const console::Screen& screen, const Glyphs& glyphs,
                                    Phase phase);

// Palette indices to 0xRRGGBB, pixel by pixel (out as long as indices).
void toRgb(std::span<const std::uint8_t> indices, std::span<std::uint32_t> out);
// The whole picture as 0xRRGGBB.
std::vector<std::uint32_t> drawFrameRgb(const console::Screen& screen, const Glyphs& glyphs,
                                        Phase phase);
// The same into out (resized to the picture), for a host that draws again and again: its
// buffer is reused, not allocated each time.
void drawFrameRgb(const console::Screen& screen, const Glyphs& glyphs, Phase phase,
                  std::vector<std::uint32_t>& out);

// The palette index of the border around the picture: the background colour in the 320-dot
// mode, black otherwise.
int borderColour(const console::Screen& screen);

// Whether anything on the screen changes with the blink phase (blinking cells or the cursor).
bool screenBlinks(const console::Screen& screen);

}  // namespace hestiva::pixels
