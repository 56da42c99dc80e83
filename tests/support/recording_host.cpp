#include "tests/support/recording_host.h"

namespace hestiva::testing {

RecordingHost::RecordingHost(std::string_view script, console::LocalTime clock)
    : hosts::ScriptHost(script, clock) {
  recordScreens(true);
}

void RecordingHost::present(const console::Screen& screen) {
  hosts::ScriptHost::present(screen);
  frames_.push_back(Frame{screen, keysDelivered(), beeps().size()});
}

const console::Screen& RecordingHost::lastFrame() const {
  return frames_.empty() ? lastScreen() : frames_.back().screen;
}

void RecordingHost::addSteps(const std::vector<std::string>& steps) {
  steps_.insert(steps_.end(), steps.begin(), steps.end());
}

std::optional<console::KeyPress> RecordingHost::waitInput(
    std::optional<std::chrono::milliseconds> timeout) {
  if (!timeout) {
    // A wait once the keys typed so far are all taken: the screen a person then looks at is the
    // screen of the step just typed (an empty step's screen is this one too).
    while (keysLeft() == 0) {
      if (stepping_) stepScreens_.push_back(lastFrame());
      if (steps_.empty()) {
        stepping_ = false;
        break;
      }
      addKeys(steps_.front());
      steps_.pop_front();
      stepping_ = true;
    }
  }
  return hosts::ScriptHost::waitInput(timeout);
}

std::vector<Frame> RecordingHost::framesAfterKeys(std::size_t n) const {
  std::vector<Frame> result;
  for (const Frame& f : frames_)
    if (f.keysDelivered >= n) result.push_back(f);
  return result;
}

const Frame* RecordingHost::firstFrameAfterKeys(std::size_t n) const {
  for (const Frame& f : frames_)
    if (f.keysDelivered >= n) return &f;
  return nullptr;
}

}  // namespace hestiva::testing
