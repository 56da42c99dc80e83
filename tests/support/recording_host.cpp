/*
 * Extends the script host with repeated keys, a record of every presented screen and keys typed in
 * steps. Scripts are expanded to plain key notation before the base host gets them. waitInput
 * feeds the next step once the earlier keys are used up, and takes that step's screen from what
 * present recorded last.
 */
#include "tests/support/recording_host.h"

#include <stdexcept>
#include <string>

namespace hestiva::testing {

// Copies the script through, rewriting just the braces that hold a "*": "a{Enter*2}b" becomes
// "a{Enter}{Enter}b", and a count of 0 drops the key. From a brace that is not closed, the rest is
// copied as it stands.
std::string expandKeyScript(std::string_view script) {
  std::string out;
  std::size_t at = 0;
  while (at < script.size()) {
    const std::size_t open = script.find('{', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = script.find('}', open);
    if (close == std::string_view::npos) break;
    out.append(script.substr(at, open - at));
    const std::string_view name = script.substr(open + 1, close - open - 1);
    const std::size_t star = name.find('*');
    if (star == std::string_view::npos) {
      out.append(script.substr(open, close - open + 1));
    } else {
      const std::string_view count = name.substr(star + 1);
      // Checked before std::stoi, which would accept a sign or trailing text; three digits also
      // keep the number in range.
      if (count.empty() || count.size() > 3 ||
          count.find_first_not_of("0123456789") != std::string_view::npos)
        throw std::invalid_argument("key script: bad count in {" + std::string(name) + "}");
      const std::string key = "{" + std::string(name.substr(0, star)) + "}";
      for (int n = std::stoi(std::string(count)); n > 0; --n) out += key;
    }
    at = close + 1;
  }
  out.append(script.substr(at));
  return out;
}

RecordingHost::RecordingHost(std::string_view script, console::LocalTime clock)
    : hosts::ScriptHost(expandKeyScript(script), clock) {
  recordScreens(true);
}

void RecordingHost::present(const console::Screen& screen) {
  hosts::ScriptHost::present(screen);
  presented_.push_back(PresentedScreen{screen, keysDelivered(), beeps().size()});
}

const console::Screen& RecordingHost::lastPresented() const {
  return presented_.empty() ? lastScreen() : presented_.back().screen;
}

void RecordingHost::addSteps(const std::vector<std::string>& steps) {
  steps_.insert(steps_.end(), steps.begin(), steps.end());
}

std::optional<console::KeyPress> RecordingHost::waitInput(
    std::optional<std::chrono::milliseconds> timeout) {
  // A wait with a timeout does not bring on the next step, so a program that merely polls gets no
  // keys early.
  if (!timeout) {
    // A wait once the keys typed so far are all taken: the screen a person then looks at is the
    // screen of the step just typed (an empty step's screen is this one too).
    while (keysLeft() == 0) {
      // stepping_ is false until the first step is typed, so the screen seen after the initial
      // script is not taken for a step's. With steps "A" and "", the wait after A records its
      // screen, loads the empty step, finds no keys and records the same screen again.
      if (stepping_) stepScreens_.push_back(lastPresented());
      if (steps_.empty()) {
        // Keeps a later wait from recording the last step twice.
        stepping_ = false;
        if (keysRunOut_) keysRunOut_();
        break;
      }
      addKeys(steps_.front());
      steps_.pop_front();
      stepping_ = true;
    }
  }
  return hosts::ScriptHost::waitInput(timeout);
}

std::vector<PresentedScreen> RecordingHost::presentedAfterKeys(std::size_t n) const {
  std::vector<PresentedScreen> result;
  for (const PresentedScreen& f : presented_)
    if (f.keysDelivered >= n) result.push_back(f);
  return result;
}

// The pointer is into the recorded list: another present or clearPresented can invalidate it.
const PresentedScreen* RecordingHost::firstPresentedAfterKeys(std::size_t n) const {
  for (const PresentedScreen& f : presented_)
    if (f.keysDelivered >= n) return &f;
  return nullptr;
}

}  // namespace hestiva::testing
