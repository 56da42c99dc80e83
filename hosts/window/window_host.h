#pragma once
// The window host: the colour graphics screen in a desktop window (SDL2). The 640 x 200 picture
// is scaled into a resizable window at a 4:3 aspect, letterboxed; keys arrive as key presses
// with their scan codes; beeps are square waves on the audio device.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "console/host.h"

union SDL_Event;

namespace hestiva::hosts {

struct WindowOptions {
  std::string title = "Hestiva";
  int width = 640;
  int height = 480;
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

  struct Impl;

 private:
  friend std::unique_ptr<WindowHost> openWindowHost(const WindowOptions&, std::string*);
  WindowHost();
  std::unique_ptr<Impl> impl_;
};

// Opens the window. On failure returns null and says why in *error: no display, or no console
// font (then the message names the package to install).
std::unique_ptr<WindowHost> openWindowHost(const WindowOptions& options, std::string* error);

// Whether a display is there to open a window on.
bool displayAvailable();

// The key press an SDL key-down or text-input event stands for, if any. Closing the window and
// Ctrl-C are not key presses: they end the program (see waitInput).
std::optional<console::KeyPress> keyPressOf(const SDL_Event& event);

}  // namespace hestiva::hosts
