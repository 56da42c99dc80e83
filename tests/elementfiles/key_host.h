#pragma once
// A small host for the tests of the element files and of setup: keys are typed from a list,
// beeps are counted, the screen is kept as it was at each wait. When the keys run out the run
// ends with OutOfKeys.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/screen.h"

namespace hestiva::testing {

struct OutOfKeys {};

class KeyHost : public console::Host {
 public:
  // Types each character of text; "\r" is the Enter key.
  void type(std::string_view text) {
    for (char c : text) keys_.push_back(console::KeyPress::character(static_cast<std::uint8_t>(c)));
  }
  void line(std::string_view text) {
    type(text);
    type("\r");
  }

  void present(const console::Screen& screen) override { lastScreen_ = screen; }
  std::optional<console::KeyPress> waitInput(
      std::optional<std::chrono::milliseconds> timeout) override {
    if (timeout) {  // a look for waiting keys, not a wait
      if (keys_.empty()) return std::nullopt;
    } else {
      waits_.push_back(lastScreen_);
      if (keys_.empty()) throw OutOfKeys{};
    }
    console::KeyPress key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void beep(int frequencyHz, int) override { beeps_.push_back(frequencyHz); }
  console::LocalTime now() override { return {}; }

  // Beeps of the 800 Hz tone (the refusal chirp of a reply uses other tones).
  int beeps() const {
    int n = 0;
    for (int f : beeps_) n += f == 800 ? 1 : 0;
    return n;
  }
  // The screens as they were shown at each wait for a key.
  const std::vector<console::Screen>& waits() const { return waits_; }

 private:
  std::deque<console::KeyPress> keys_;
  std::vector<int> beeps_;
  console::Screen lastScreen_;
  std::vector<console::Screen> waits_;
};

// Row r of the visible page as text (code page 437 bytes), trailing blanks kept.
inline std::string rowText(const console::Screen& screen, int row) {
  std::string text;
  for (int c = 1; c <= screen.width; ++c)
    text += static_cast<char>(screen.visibleCell(row, c).code);
  return text;
}

// The first screen shown at a wait whose row holds text from column 12 (the setup questions).
inline const console::Screen* shownWith(const std::vector<console::Screen>& screens, int row,
                                        std::string_view text);

// Row r without its trailing blanks.
inline std::string rowTrimmed(const console::Screen& screen, int row) {
  std::string text = rowText(screen, row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

inline const console::Screen* shownWith(const std::vector<console::Screen>& screens, int row,
                                        std::string_view text) {
  for (const console::Screen& screen : screens) {
    if (rowText(screen, row).substr(11, text.size()) == text) return &screen;
  }
  return nullptr;
}

}  // namespace hestiva::testing
