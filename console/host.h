#pragma once
// What the program needs of the machine it runs on: a place to present the screen, key presses,
// a speaker and a clock. Hosts: terminal (the default), window (SDL2), script (tests).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"

namespace hestiva::console {

// One key going down. An ordinary key is its character code; an extended key (function keys,
// cursor keys, Home, End, Ins, Del, Alt combinations) is its IBM PC scan code.
struct KeyPress {
  enum class Kind : std::uint8_t { Character, Extended };
  Kind kind = Kind::Character;
  std::uint8_t code = 0;
  static constexpr KeyPress character(std::uint8_t c) { return {Kind::Character, c}; }
  static constexpr KeyPress extended(std::uint8_t scan) { return {Kind::Extended, scan}; }
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Scan codes the program relies on.
namespace scan {
inline constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
                              F8 = 66, F9 = 67, F10 = 68;
inline constexpr std::uint8_t Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79,
                              Down = 80, PageDown = 81, Ins = 82, Del = 83, CtrlEnd = 117;
inline constexpr std::uint8_t NulKey = 3;  // Ctrl and 2
}  // namespace scan

struct LocalTime {
  int year = 1985, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The machine's local date and time, for hosts that show the real clock.
LocalTime localTimeNow();

// The end of the program asked for by the user at the host (Ctrl-C, a closed window or
// terminal). Not a BasicError: no trap of the program catches it.
struct ProgramStop {
  int status = 0;
};

// What a picture on the graphics screen shows, in words, for a host that can put text beside the
// picture (the browser page, for screen readers): its title and, for a chart, each slice's label
// with its share of the whole as the chart divides it ("40.0%"). Texts are code page 437.
struct PictureText {
  struct Item {
    std::string label;
    std::string share;
  };
  std::string title;
  std::vector<Item> items;
};

class Host {
 public:
  virtual ~Host() = default;
  // Shows the screen as it is now. Called before the program waits for input.
  virtual void present(const Screen& screen) = 0;
  // Blocks until a key is pressed (or the timeout, if given, passes: then nullopt). Never spins.
  virtual std::optional<KeyPress> waitInput(std::optional<std::chrono::milliseconds> timeout) = 0;
  // Sounds a tone; the program goes on while it sounds.
  virtual void beep(int frequencyHz, int milliseconds) = 0;
  virtual LocalTime now() = 0;
  // The picture just drawn on the graphics screen, in words; it holds until the screen leaves
  // that graphics mode. Hosts that show only the picture ignore it.
  virtual void describePicture(const PictureText& picture) { (void)picture; }
};

}  // namespace hestiva::console
