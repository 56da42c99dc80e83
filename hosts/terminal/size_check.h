#pragma once
// The size check: the screen needs 80 x 25 cells. Below that the terminal is asked once to grow;
// if it stays small, a message in place of the screen says how much wider or taller to make the
// window (no key reaches the program then), until it is large enough again.
#include <string>
#include <string_view>
#include <utility>

#include "hosts/terminal/probe.h"

namespace hestiva::terminal {

// The terminal's size in columns and rows; a terminal that does not say is taken as 80 x 25.
std::pair<int, int> terminalSize();
// The size of its text area in pixels as the kernel knows it (0 x 0 where the terminal sets
// none).
PixelSize kernelPixelSize();

// Whether a terminal of this size is too small for the screen.
bool isTooSmall(int columns, int rows);

// The request to grow a terminal of this size to at least 80 x 25 (CSI 8 t).
std::string resizeRequest(int columns, int rows);

// What the host shows, in place of the screen, while the terminal is below 80 x 25 (no key
// reaches the program then): "Hestiva needs a terminal of at least 80 x 25 characters; this one
// is 80 x 24. Make the window one row taller."
std::string tooSmallMessage(std::string_view program, int columns, int rows);

// The bytes of that message on a blank screen without a cursor, in lines no wider than the
// terminal, as many as it has rows for.
std::string tooSmallScreen(std::string_view program, int columns, int rows);

}  // namespace hestiva::terminal
