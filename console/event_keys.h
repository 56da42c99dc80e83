#pragma once
// The 14 event keys of the keyboard (F1-F10, then the four cursor keys) and the rules of their
// events as a plain value: each key's state (off, on, held) and pending flag, the order of the
// presses, and what a dispatch point serves. No handler, screen or host is involved here; the
// console keeps the handlers and calls dispatch() at its dispatch points.
#include <array>
#include <cstdint>
#include <optional>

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

// A number 1-14 (a key cast from anything else is none of the 14).
constexpr bool isEventKey(EventKey key) {
  return number(key) >= 1 && number(key) <= kEventKeyCount;
}

constexpr bool isFunctionKey(EventKey key) {
  return number(key) >= 1 && number(key) <= 10;
}

inline constexpr std::array<EventKey, kEventKeyCount> kAllEventKeys{
    EventKey::F1,          EventKey::F2,        EventKey::F3,       EventKey::F4,
    EventKey::F5,          EventKey::F6,        EventKey::F7,       EventKey::F8,
    EventKey::F9,          EventKey::F10,       EventKey::CursorUp, EventKey::CursorLeft,
    EventKey::CursorRight, EventKey::CursorDown};

// The R-value picker's moves, in the order of their numbers.
inline constexpr std::array<EventKey, 4> kCursorKeys{EventKey::CursorUp, EventKey::CursorLeft,
                                                     EventKey::CursorRight, EventKey::CursorDown};

// The event key that an extended key's scan code stands for: F1-F10 (59-68), cursor up (72),
// left (75), right (77), down (80). Shift, Ctrl and Alt do not change it: hosts deliver the
// plain scan code.
std::optional<EventKey> eventKeyOfScanCode(std::uint8_t scanCode);

// Held: on, while the key's own handler runs.
enum class KeyState : std::uint8_t { Off, On, Held };

class EventKeys {
 public:
  KeyState state(EventKey key) const { return at(key).state; }
  bool pending(EventKey key) const { return at(key).pending; }

  // A press of the key going down. When the key is on or held, the press is an event: the
  // pending flag is set (a flag already set keeps the order of its first press, so presses
  // before a dispatch point count as one) and the result is true. When the key is off the
  // press is an ordinary keystroke: nothing changes and the result is false.
  bool press(EventKey key);
  // Trapping on: the key is on, or held while its handler runs. A pending flag is kept, to be
  // served at the next dispatch point.
  void switchOn(EventKey key);
  // Trapping off: the key is off and a pending press is dropped, also inside its own handler.
  void switchOff(EventKey key);

  // While suspended (the error recovery) or while a reply is read, presses are still recorded
  // but no dispatch point serves them.
  void setSuspended(bool suspended) { suspended_ = suspended; }
  void setReading(bool reading) { reading_ = reading; }
  bool servesEvents() const { return !suspended_ && !reading_; }

  // The key a dispatch point serves next: the first pressed of the keys that are on (not held)
  // and pending; none while events are not served.
  std::optional<EventKey> next() const;
  // The handler of the key starts: its flag is cleared and it is held.
  void begin(EventKey key);
  // The handler has ended (also by an exception): a held key is on again; a key its handler
  // switched off stays off, and one switched on again is on.
  void end(EventKey key);

  // A dispatch point: serves every key next() gives, in turn, with run(key) between begin and
  // end. run may itself reach dispatch points (a handler using the console): there other keys
  // are served, never the held one.
  template <typename Run>
  void dispatch(Run&& run) {
    if (pendingCount_ == 0) return;  // nearly every dispatch point: nothing to serve
    while (const std::optional<EventKey> key = next()) {
      begin(*key);
      const Serving serving{*this, *key};
      run(*key);
    }
  }

 private:
  struct Key {
    KeyState state = KeyState::Off;
    bool running = false;  // its handler runs (held, or switched off inside it)
    bool pending = false;
    std::uint64_t pressOrder = 0;  // when the pending flag was set
  };
  // Ends a handler when the scope of its run ends, normally or by an exception.
  struct Serving {
    EventKeys& keys;
    EventKey key;
    Serving(EventKeys& k, EventKey served) : keys(k), key(served) {}
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;
    ~Serving() { keys.end(key); }
  };

  Key& at(EventKey key) { return keys_[static_cast<std::size_t>(number(key) - 1)]; }
  const Key& at(EventKey key) const { return keys_[static_cast<std::size_t>(number(key) - 1)]; }

  std::array<Key, kEventKeyCount> keys_{};
  int pendingCount_ = 0;  // keys whose pending flag is set: none, and a dispatch point is done
  std::uint64_t presses_ = 0;
  bool suspended_ = false;
  bool reading_ = false;
};

}  // namespace hestiva::console
