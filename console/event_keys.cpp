// The rules of the event keys: presses, switching on and off, and what a dispatch point serves.
#include "console/event_keys.h"

#include "console/host.h"

namespace hestiva::console {

// Maps scan codes to event keys and carries each key from press to handler end. A press sets a
// flag and an order stamp, next() picks the oldest servable key, and begin() and end() bracket its
// handler. Wherever a flag changes, pendingCount_ must follow, since a zero count skips the
// search.
std::optional<EventKey> eventKeyOfScanCode(std::uint8_t scanCode) {
  if (scanCode >= scan::F1 && scanCode <= scan::F10) return functionKey(scanCode - scan::F1 + 1);
  switch (scanCode) {
    case scan::Up:
      return EventKey::CursorUp;
    case scan::Left:
      return EventKey::CursorLeft;
    case scan::Right:
      return EventKey::CursorRight;
    case scan::Down:
      return EventKey::CursorDown;
    default:
      return std::nullopt;
  }
}

bool EventKeys::press(EventKey key) {
  Key& k = at(key);
  if (k.state == KeyState::Off) return false;
  if (!k.pending) {
    k.pending = true;
    k.pressOrder = ++presses_;
    ++pendingCount_;
  }
  return true;
}

void EventKeys::switchOn(EventKey key) {
  Key& k = at(key);
  // running outlives switchOff(), so off then on inside a handler gives Held and the handler
  // cannot nest in itself.
  k.state = k.running ? KeyState::Held : KeyState::On;
}

void EventKeys::switchOff(EventKey key) {
  Key& k = at(key);
  k.state = KeyState::Off;
  if (k.pending) --pendingCount_;
  k.pending = false;
}

std::optional<EventKey> EventKeys::next() const {
  if (!servesEvents() || pendingCount_ == 0) return std::nullopt;
  std::optional<EventKey> first;
  // With F3 stamped 1 and F1 stamped 2, F1 is found first but F3 replaces it.
  for (const EventKey key : kAllEventKeys) {
    const Key& k = at(key);
    // A key that is on is never running: switchOn makes a running key held.
    if (k.pending && k.state == KeyState::On && (!first || k.pressOrder < at(*first).pressOrder)) {
      first = key;
    }
  }
  return first;
}

void EventKeys::begin(EventKey key) {
  Key& k = at(key);
  if (k.pending) --pendingCount_;
  k.pending = false;
  k.state = KeyState::Held;
  k.running = true;
}

void EventKeys::end(EventKey key) {
  Key& k = at(key);
  k.running = false;
  // Off is left alone, keeping a switchOff() made by the handler.
  if (k.state == KeyState::Held) k.state = KeyState::On;
}

}  // namespace hestiva::console
