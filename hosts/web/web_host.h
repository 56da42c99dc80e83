#pragma once
// The web host: the program in a browser page, compiled to WebAssembly. The screen is the
// picture the window host draws (hosts/pixels), put on the page's canvas, with a text mirror of
// it for screen readers and tests; keys come from the page's key events and its F1-F10
// buttons; beeps sound through Web Audio; the files of the current directory are kept in the
// browser's storage. Waiting for a key suspends the program (Asyncify) until the page has one,
// so the page is idle meanwhile. The page's side is hosts/web/site/page.js.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/host.h"
#include "console/screen.h"
#include "hosts/pixels/console_font.h"

namespace hestiva::web {

// Mounts the browser's storage of the user's files on /files, reads what it holds, makes it the
// current directory and hands the page its file system for the file panel. Where the browser
// keeps no storage (a private window may refuse it), the files last as long as the page.
void openStoredFiles();

// What the files of a directory look like now: name, node, size and time of each, so that a
// file renamed into place (a new node) or changed is seen.
std::string directorySnapshot(const std::string& directory);

class WebHost : public console::Host {
 public:
  explicit WebHost(pixels::Glyphs glyphs);

  // Stores the files that changed since the last look, then shows the screen.
  void present(const console::Screen& screen) override;
  std::optional<console::KeyPress> waitInput(
      std::optional<std::chrono::milliseconds> timeout) override;
  void beep(int frequencyHz, int milliseconds) override;
  console::LocalTime now() override;

  // The program has ended with this status: its files are stored and the page told.
  void ended(int status);

 private:
  void storeChangedFiles();

  pixels::Glyphs glyphs_;
  std::vector<std::uint8_t> steady_;  // the picture as RGBA bytes, blink phase "shown"
  std::vector<std::uint8_t> hidden_;  // the other phase, when something on the screen blinks
  std::string files_;                 // the directory as last stored
};

// The page calls the program with this argument to run setup instead of Hestiva.
inline constexpr const char* kSetupArgument = "setup";

}  // namespace hestiva::web
