#pragma once
// The script host: the host the tests run the programs on. Keys come from a list, the clock is
// fixed, every screen presented is recorded when recording is asked for, every beep too,
// and when the keys run out at a wait the run ends with ScriptEnded.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/screen.h"

namespace hestiva::hosts {

// Thrown by ScriptHost::waitInput when the program waits for a key and no key is left. Not a
// BasicError and not a ProgramStop: no trap of the program catches it.
struct ScriptEnded {
  std::size_t screensRecorded = 0;  // screens presented, recorded or not
};

// Builds a key list from a readable script. Every character stands for itself, except that a
// name in braces is one key:
//   {Enter} {Esc} {Tab} {Bksp} {Space}            characters 13, 27, 9, 8, 32
//   {F1} ... {F10}                                 extended keys, scan codes 59-68
//   {Up} {Down} {Left} {Right}                     72, 80, 75, 77
//   {Home} {End} {PgUp} {PgDn} {Ins} {Del}         71, 79, 73, 81, 82, 83
//   {Ctrl-End}                                     117
//   {Nul}                                          the NUL key (Ctrl and 2): extended key 3
//   {Ctrl-A} ... {Ctrl-Z}                          characters 1-26
//   {Chr-N}                                        the character of code N (0-255)
//   {Scan-N}                                       the extended key of scan code N
//   {LBrace}                                       the character "{"
// Names are matched without regard to case. An unknown name throws std::invalid_argument.
std::vector<console::KeyPress> parseKeys(std::string_view script);

struct Beep {
  int frequencyHz = 0;
  int milliseconds = 0;
  friend bool operator==(const Beep&, const Beep&) = default;
};

// How many of the tones are the program's beep (800 Hz); the refusal chirp of a reply line uses
// other tones.
std::size_t plainBeepCount(const std::vector<Beep>& beeps);

class ScriptHost : public console::Host {
 public:
  explicit ScriptHost(std::vector<console::KeyPress> keys = {}, console::LocalTime clock = {});
  explicit ScriptHost(std::string_view script, console::LocalTime clock = {});

  // Appends keys to those not yet delivered.
  void addKeys(std::string_view script);
  void addKeys(const std::vector<console::KeyPress>& keys);

  void present(const console::Screen& screen) override;
  // Delivers the next key at once. With no key left: nullopt after a timeout, ScriptEnded for a
  // wait without one (and for the kPollLimit-th poll in a row with nothing presented between,
  // so that a program polling in a loop ends instead of hanging the test).
  std::optional<console::KeyPress> waitInput(
      std::optional<std::chrono::milliseconds> timeout) override;
  void beep(int frequencyHz, int milliseconds) override;
  console::LocalTime now() override { return clock_; }

  // Whether present() keeps a copy of every screen (off until asked for). A run that looks at
  // the screens switches it on; one that looks at none of them, such as a fuzzing run of
  // thousands of keys, saves a copy of the whole screen at every key: they are only counted.
  void recordScreens(bool on) { recording_ = on; }
  bool recordsScreens() const { return recording_; }
  // Every screen presented since the start or the last clearRecords(), recorded or not.
  std::size_t screensPresented() const { return presented_; }

  const std::vector<console::Screen>& screens() const { return screens_; }
  // The last screen recorded (a blank text screen if none was).
  const console::Screen& lastScreen() const;
  const std::vector<Beep>& beeps() const { return beeps_; }
  std::size_t keysLeft() const { return keys_.size() - next_; }
  std::size_t keysDelivered() const { return next_; }
  void clearRecords();

  static constexpr int kPollLimit = 100000;

 private:
  std::vector<console::KeyPress> keys_;
  std::size_t next_ = 0;
  int emptyPolls_ = 0;
  bool recording_ = false;
  std::size_t presented_ = 0;
  console::LocalTime clock_;
  std::vector<console::Screen> screens_;
  std::vector<Beep> beeps_;
};

// Row r (1-25) of the visible page (in a graphics mode, the text grid) as code-page-437 bytes,
// width characters long.
std::string rowText(const console::Screen& screen, int row);
// The same row as UTF-8 (codes 1-31 and 127 as their symbols, 0 as a space).
std::string rowUtf8(const console::Screen& screen, int row);
// The attribute of a cell of the visible page.
std::uint8_t cellAttr(const console::Screen& screen, int row, int column);
// The whole visible page as 25 lines of UTF-8, each ended by "\n".
std::string screenUtf8(const console::Screen& screen);

}  // namespace hestiva::hosts
