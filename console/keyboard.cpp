// The keyboard: presses filed as events or keystrokes, single keystrokes and waits, key texts,
// the event keys' handlers and dispatch points, and the speaker.
#include <utility>

#include "console/console.h"
#include "console/console_detail.h"

namespace hestiva::console {

using detail::illegalCall;
using detail::index;

namespace {

// Turns key presses from the host into handler calls or queued keystrokes, and sounds the speaker.
// takePress fetches one press and filePress decides where it goes: to events_, to the queue as a
// function key's text, or to the queue as it is. The reading calls take from the front of that
// queue. Handlers run only inside dispatchEvents, which the public calls use as their dispatch
// point, so a press that became an event waits until the next one.
constexpr int kBeepHz = 800;
constexpr int kBeepMs = 250;
constexpr int kChirpHighHz = 1000;
constexpr int kChirpLowHz = 500;
constexpr int kChirpMs = 50;

void checkEventKey(EventKey key) {
  if (!isEventKey(key)) illegalCall();
}

}  // namespace

void Console::beepTone() {
  host_.beep(kBeepHz, kBeepMs);
}

void Console::chirp() {
  host_.beep(kChirpHighHz, kChirpMs);
  host_.beep(kChirpLowHz, kChirpMs);
}

std::string Console::keyString(KeyPress press) {
  // An extended key becomes two characters, a zero and the scan code, so F1 gives length 2 with 59
  // second.
  if (press.kind == KeyPress::Kind::Extended)
    return std::string{'\0', static_cast<char>(press.code)};
  return std::string(1, static_cast<char>(press.code));
}

void Console::filePress(KeyPress press) {
  if (press.kind == KeyPress::Kind::Extended) {
    const std::optional<EventKey> key = eventKeyOfScanCode(press.code);
    // The event keys come first: a press accepted here never reaches the queue.
    if (key && events_.press(*key)) return;
    // A function key with the text "ab" queues two ordinary presses; with an empty text it is
    // queued as the extended key itself.
    if (key && isFunctionKey(*key) && !keyText_[index(number(*key))].empty()) {
      for (const char c : keyText_[index(number(*key))]) {
        keys_.push_back(KeyPress::character(static_cast<std::uint8_t>(c)));
      }
      return;
    }
  }
  keys_.push_back(press);
}

bool Console::takePress(std::optional<std::chrono::milliseconds> timeout) {
  const std::optional<KeyPress> press = host_.waitInput(timeout);
  if (!press) return false;
  filePress(*press);
  return true;
}

std::string Console::readKey() {
  dispatchEvents();
  // The zero timeout polls without waiting. The second dispatch serves the press if it was filed
  // as an event.
  if (keys_.empty() && takePress(std::chrono::milliseconds{0})) dispatchEvents();
  if (keys_.empty()) return "";
  const KeyPress press = keys_.front();
  keys_.pop_front();
  return keyString(press);
}

std::string Console::awaitKey() {
  dispatchEvents();
  if (keys_.empty()) {
    present();
    takePress(std::nullopt);
    dispatchEvents();
  }
  // A press that became an event ends the wait with an empty result, which is why waitKey loops.
  if (keys_.empty()) return "";
  const KeyPress press = keys_.front();
  keys_.pop_front();
  return keyString(press);
}

std::string Console::waitKey() {
  for (;;) {
    std::string key = awaitKey();
    if (!key.empty()) return key;
  }
}

void Console::setKeyText(EventKey key, std::string text) {
  if (!isFunctionKey(key)) illegalCall();
  dispatchEvents();
  keyText_[index(number(key))] = std::move(text);
  if (keyLabels_) drawKeyLabels();
}

void Console::showKeyLabels(bool on) {
  dispatchEvents();
  keyLabels_ = on;
  if (on) {
    drawKeyLabels();
  } else {
    auto& cells = grid();
    const std::size_t rowStart = index((kRows - 1) * screen_.width);
    std::fill(cells.begin() + static_cast<std::ptrdiff_t>(rowStart), cells.end(), Cell{' ', attr_});
  }
}

void Console::setKeyHandler(EventKey key, std::function<void()> handler) {
  checkEventKey(key);
  dispatchEvents();
  // Handlers are stored at the key's number less one, but key texts at the number itself.
  handlers_[index(number(key) - 1)] = std::move(handler);
}

void Console::keyOn(EventKey key) {
  checkEventKey(key);
  // Events already waiting are served before the key's state changes.
  dispatchEvents();
  events_.switchOn(key);
  dispatchEvents();  // a press left pending is served now
}

void Console::keyOff(EventKey key) {
  checkEventKey(key);
  dispatchEvents();
  events_.switchOff(key);
}

KeyState Console::keyState(EventKey key) const {
  checkEventKey(key);
  return events_.state(key);
}

void Console::dispatchEvents() {
  events_.dispatch([this](EventKey key) {
    // A copy: the handler may replace itself.
    const std::function<void()> handler = handlers_[index(number(key) - 1)];
    // Calling an empty std::function would throw, so a key without a handler is passed over.
    if (handler) handler();
  });
}

void Console::suspendEvents(bool suspended) {
  events_.setSuspended(suspended);
}

void Console::beep() {
  dispatchEvents();
  beepTone();
}

}  // namespace hestiva::console
