#pragma once
// The window host: the colour graphics screen in a desktop window (SDL2). The 640 x 200 picture
// is scaled sharply into a resizable window at a 4:3 aspect, letterboxed in the border colour;
// keys arrive as key presses with their scan codes; beeps are square waves on the audio device.
// Built into the window module (window_module.h), which a program loads only to open a window.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/host.h"

union SDL_Event;

namespace hestiva::hosts {

struct WindowOptions {
  std::string title = "Hestiva";
  bool hidden = false;  // for tests: no window is shown
};

class WindowHost : public console::Host {
 public:
  ~WindowHost() override;
  void present(const console::Screen& screen) override;
  std::optional<console::KeyPress> waitInput(
      std::optional<std::chrono::milliseconds> timeout) override;
  void beep(int frequencyHz, int milliseconds) override;
  console::LocalTime now() override;

  // The last picture drawn (640 x 200, 0xRRGGBB), for tests.
  const std::vector<std::uint32_t>& frame() const;
  // The window's size, and whether it covers the screen, for tests.
  std::pair<int, int> windowSize() const;
  bool fullScreen() const;

  struct Impl;

 private:
  friend std::unique_ptr<WindowHost> openWindowHost(const WindowOptions&, std::string*);
  WindowHost();
  std::unique_ptr<Impl> impl_;
};

// Opens the window. On failure returns null and says why in *error, in one line: no display,
// a display SDL cannot use, or no console font (then the message names the package to install).
std::unique_ptr<WindowHost> openWindowHost(const WindowOptions& options, std::string* error);

// The key press an SDL key-down or text-input event stands for, if any. Closing the window and
// Ctrl-C are not key presses: they end the program (see waitInput); F11 and Alt+Enter switch
// full screen on and off.
std::optional<console::KeyPress> keyPressOf(const SDL_Event& event);

// The size of a new window: the largest whole multiple of 640 x 480 that fits about 90 % of a
// desktop of the given size (640 x 480 at least).
std::pair<int, int> initialWindowSize(int desktopWidth, int desktopHeight);

}  // namespace hestiva::hosts
