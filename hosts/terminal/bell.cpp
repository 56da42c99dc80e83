#include "hosts/terminal/bell.h"

namespace hestiva::terminal {
namespace {

using std::chrono::milliseconds;

// Tones waiting to ring, at most; more are dropped.
constexpr std::size_t kMostWaiting = 4;
// A tone shorter than this that starts while another sounds joins it (the two halves of the
// refusal chirp ring once).
constexpr milliseconds kShortTone{100};
// Keys refused while the terminal is too small ring the bell at most this often.
constexpr milliseconds kRefusalBellGap{250};

}  // namespace

bool Bell::tone(Clock::time_point now, milliseconds length) {
  if (soundingUntil_ <= now) {
    soundingUntil_ = now + length;
    return true;
  }
  if (length < kShortTone) return false;  // joins the tone that sounds
  if (waiting_.size() >= kMostWaiting) return false;
  waiting_.push_back(soundingUntil_);
  soundingUntil_ += length;
  return false;
}

bool Bell::refusal(Clock::time_point now) {
  if (now < refusalAfter_) return false;
  refusalAfter_ = now + kRefusalBellGap;
  return true;
}

bool Bell::due(Clock::time_point now) {
  bool ring = false;
  while (!waiting_.empty() && waiting_.front() <= now) {
    waiting_.pop_front();
    ring = true;
  }
  return ring;
}

std::optional<Bell::Clock::time_point> Bell::next() const {
  if (waiting_.empty()) return std::nullopt;
  return waiting_.front();
}

}  // namespace hestiva::terminal
