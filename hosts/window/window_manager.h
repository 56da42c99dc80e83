#pragma once
// Whether a window manager is there to make a window full screen. On a bare X display (no
// window manager) a request for full screen goes unanswered, while SDL already counts the window
// at the display's size: the host then makes the window cover the display itself.
#include <SDL.h>

namespace hestiva::hosts {

// True when the window's display has a window manager (or a Wayland compositor) that takes
// requests for full screen; false on an X display without one, and on SDL's stand-in drivers.
bool windowManagerDoesFullScreen(SDL_Window* window);

}  // namespace hestiva::hosts
