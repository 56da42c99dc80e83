#pragma once
// The web host: the program in a browser page, compiled to WebAssembly. The screen is the
// picture the window host draws (hosts/pixels), put on the page's canvas, with a text mirror of
// it for screen readers and tests; keys come from the page's key events and its F1-F10
// buttons; beeps sound through Web Audio. Waiting for a key suspends the program (Asyncify)
// until the page has one, so the page is idle meanwhile. The page's side is
// hosts/web/site/page.js; the user's files are stored_files.h's.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/host.h"
#include "console/screen.h"
#include "hosts/pixels/console_font.h"

namespace hestiva::web {

class WebHost : public console::Host {
 public:
  explicit WebHost(pixels::Glyphs glyphs);

  void present(const console::Screen& screen) override;
  std::optional<console::KeyPress> waitInput(
      std::optional<std::chrono::milliseconds> timeout) override;
  void beep(int frequencyHz, int milliseconds) override;
  console::LocalTime now() override;
  void describePicture(const console::PictureText& picture) override;

  // The program has ended with this status: the page is told.
  void ended(int status);

 private:
  pixels::Glyphs glyphs_;
  std::vector<std::uint8_t> steady_;  // the picture as RGBA bytes, blink phase "shown"
  std::vector<std::uint8_t> hidden_;  // the other phase, when something on the screen blinks
  // The words of the picture on the graphics screen (title, then label and share per line), and
  // the mode they hold in (none yet: the next screen shown sets it).
  std::string picture_;
  std::optional<console::ScreenMode> pictureMode_;
};

// The page calls the program with this argument to run setup instead of Hestiva.
inline constexpr const char* kSetupArgument = "setup";

}  // namespace hestiva::web
