#pragma once
// The script host as the tests use it: keys from a script, the fixed test clock, and every
// screen presented kept (a PresentedScreen) together with how far the keys and the beeps had
// got. The console presents the screen each time before it blocks for a key, so the screens
// presented are the screens a person would have seen waiting.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/host.h"
#include "console/screen.h"
#include "hosts/script/script_host.h"

namespace hestiva::testing {

// The date and time of the test host: 03-07-2026 09:05:03.
inline constexpr console::LocalTime kTestClock{2026, 3, 7, 9, 5, 3};

// One screen as the console presented it to the host, with the count of keys taken and of tones
// asked for before it.
struct PresentedScreen {
  console::Screen screen;
  std::size_t keysDelivered = 0;  // keys taken from the script before it was presented
  std::size_t beeps = 0;          // tones asked for before it was presented
};

// The key scripts of the tests: hosts::parseKeys's notation, and a key in braces followed by "*"
// and a count stands for that key typed so many times ("{Enter*7}" is seven {Enter}s). Returns
// the script in parseKeys's notation; a count that is not a number from 0 to 999 throws
// std::invalid_argument.
std::string expandKeyScript(std::string_view script);

class RecordingHost : public hosts::ScriptHost {
 public:
  // The script and every key added later are in the notation of expandKeyScript.
  explicit RecordingHost(std::string_view script = "", console::LocalTime clock = kTestClock);

  void addKeys(std::string_view script) { hosts::ScriptHost::addKeys(expandKeyScript(script)); }
  void addKeys(const std::vector<console::KeyPress>& keys) { hosts::ScriptHost::addKeys(keys); }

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

  const std::vector<PresentedScreen>& presented() const { return presented_; }
  // The last screen presented (a blank text screen before the first).
  const console::Screen& lastPresented() const;
  // The screens presented once at least n keys of the script had been taken.
  std::vector<PresentedScreen> presentedAfterKeys(std::size_t n) const;
  // The first screen presented once at least n keys had been taken, or nullptr.
  const PresentedScreen* firstPresentedAfterKeys(std::size_t n) const;
  // The 800 Hz beeps among the tones (the refusal chirp of a reply line uses other tones).
  std::size_t plainBeeps() const { return hosts::plainBeepCount(beeps()); }
  void clearPresented() { presented_.clear(); }
  // Called when the program waits for a key (a wait without a timeout) and the keys and the steps
  // are all used up, just before the run ends with hosts::ScriptEnded; nullptr: no call.
  void whenKeysRunOut(std::function<void()> call) { keysRunOut_ = std::move(call); }
  // The pictures described in words (describePicture), in order.
  void describePicture(const console::PictureText& picture) override {
    pictures_.push_back(picture);
  }
  const std::vector<console::PictureText>& pictures() const { return pictures_; }

 private:
  std::vector<console::PictureText> pictures_;
  std::vector<PresentedScreen> presented_;
  std::deque<std::string> steps_;
  bool stepping_ = false;
  std::vector<console::Screen> stepScreens_;
  std::function<void()> keysRunOut_;
};

}  // namespace hestiva::testing
