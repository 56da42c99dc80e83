#pragma once
// The 14 event keys of the keyboard: F1-F10, then the four cursor keys. Their numbers are the
// ones the program uses to trap them.
#include <cstdint>

namespace hestiva::console {

enum class EventKey : std::uint8_t {
  F1 = 1,
  F2 = 2,
  F3 = 3,
  F4 = 4,
  F5 = 5,
  F6 = 6,
  F7 = 7,
  F8 = 8,
  F9 = 9,
  F10 = 10,
  CursorUp = 11,
  CursorLeft = 12,
  CursorRight = 13,
  CursorDown = 14,
};

inline constexpr int kEventKeyCount = 14;

// The key's number, 1-14.
constexpr int number(EventKey key) {
  return static_cast<int>(key);
}

// F1-F10 from 1-10.
constexpr EventKey functionKey(int n) {
  return static_cast<EventKey>(n);
}

}  // namespace hestiva::console
