#pragma once
// Turns the adapter's state into the 640 x 200 picture of the colour graphics screen: text mode
// as 8 x 8 glyphs (16 x 8 at 40 columns) in the 16 text colours with blink and cursor, the
// 320-dot mode with its background and palette (each dot two pixels wide), the 640-dot mode
// white on black, and the characters written on a graphics screen drawn in its text colour.
#include <cstdint>
#include <vector>

#include "console/screen.h"
#include "hosts/window/console_font.h"

namespace hestiva::hosts {

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 200;

// 0xRRGGBB of the 16 colours.
std::uint32_t adapterColour(int colour);

// Draws the screen into out (kFrameWidth x kFrameHeight, 0xRRGGBB). blinkVisible: the phase in
// which blinking characters show; cursorVisible: the phase in which the cursor shows.
void renderFrame(const console::Screen& screen, const Glyphs& glyphs, bool blinkVisible,
                 bool cursorVisible, std::vector<std::uint32_t>& out);

// Whether anything on the screen changes with the blink phase (blinking cells or the cursor).
bool screenBlinks(const console::Screen& screen);

}  // namespace hestiva::hosts
