#pragma once
// The terminal's bell for the program's tones. A terminal has one bell and no pitch: a tone that
// starts while none sounds rings at once; one that starts while another sounds waits its turn
// (a few at most, the rest dropped), and a short one joins the tone that sounds, so the two
// halves of a chirp ring once. Keys refused while the terminal is too small ring it too, but not
// more often than a person can tell apart. Pure: the caller passes the time and rings.
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

namespace hestiva::terminal {

class Bell {
 public:
  using Clock = std::chrono::steady_clock;

  // A tone of the given length starts now; true when the bell rings at once.
  bool tone(Clock::time_point now, std::chrono::milliseconds length);
  // A key is refused now; true when the bell rings for it.
  bool refusal(Clock::time_point now);
  // True when a waiting tone is due by now (each due one is taken; they ring as one).
  bool due(Clock::time_point now);
  // When the next waiting tone rings.
  std::optional<Clock::time_point> next() const;

 private:
  Clock::time_point refusalAfter_{};       // when a refused key may ring the bell again
  std::deque<Clock::time_point> waiting_;  // when each waiting tone rings
  Clock::time_point soundingUntil_{};
};

}  // namespace hestiva::terminal
