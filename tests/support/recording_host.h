#pragma once
// The script host as the tests use it: keys from a script, the fixed test clock, and every
// screen presented kept as a frame together with how far the keys and the beeps had got. The
// console presents the screen each time before it blocks for a key, so the frames are the
// screens a person would have seen waiting.
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/screen.h"
#include "hosts/script/script_host.h"

namespace hestiva::testing {

// The date and time of the test host: 03-07-2026 09:05:03.
inline constexpr console::LocalTime kTestClock{2026, 3, 7, 9, 5, 3};

struct Frame {
  console::Screen screen;
  std::size_t keysDelivered = 0;  // keys taken from the script before this frame
  std::size_t beeps = 0;          // tones asked for before this frame
};

class RecordingHost : public hosts::ScriptHost {
 public:
  explicit RecordingHost(std::string_view script = "", console::LocalTime clock = kTestClock);

  void present(const console::Screen& screen) override;
  // With steps given, the keys of a step are typed only when the program waits for a key (a
  // wait without a timeout) and the keys before them are all taken, as a person types after
  // looking at the screen; the screen of that wait is kept as the screen of the step before.
  std::optional<console::KeyPress> waitInput(
      std::optional<std::chrono::milliseconds> timeout) override;

  // Steps typed one by one after the keys of the script; stepScreens()[i] is the screen the
  // program waited on once the keys of step i were all taken (the screen of the last step is
  // missing until the program waits again or ends: then it is the console's).
  void addSteps(const std::vector<std::string>& steps);
  const std::vector<console::Screen>& stepScreens() const { return stepScreens_; }

  const std::vector<Frame>& frames() const { return frames_; }
  // The last frame's screen (a blank text screen before the first).
  const console::Screen& lastFrame() const;
  // The frames presented once at least n keys of the script had been taken.
  std::vector<Frame> framesAfterKeys(std::size_t n) const;
  // The first frame presented once at least n keys had been taken, or nullptr.
  const Frame* firstFrameAfterKeys(std::size_t n) const;
  // The 800 Hz beeps among the tones (the refusal chirp of a reply line uses other tones).
  std::size_t plainBeeps() const { return hosts::plainBeepCount(beeps()); }
  void clearFrames() { frames_.clear(); }

 private:
  std::vector<Frame> frames_;
  std::deque<std::string> steps_;
  bool stepping_ = false;
  std::vector<console::Screen> stepScreens_;
};

}  // namespace hestiva::testing
