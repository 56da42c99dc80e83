#pragma once
// Turns the bytes a terminal sends for its keys into key presses with the IBM PC codes the
// console expects: ordinary characters (UTF-8 mapped back to code page 437), and function,
// cursor and editing keys in the escape-sequence dialects of xterm, vt220, rxvt, tmux and the
// Linux console. A pure function of the bytes, so every dialect can be checked by a table.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/host.h"

namespace hestiva::terminal {

enum class InputKind : std::uint8_t {
  Incomplete,    // the bytes begin a sequence that is not finished yet: wait for more
  Key,           // a key press (key)
  Ignored,       // bytes that are no key of the program (an unknown sequence): dropped whole
  Interrupt,     // Ctrl-C, the break key
  Suspend,       // Ctrl-Z
  Redraw,        // Ctrl-L
  CursorReport,  // the terminal's answer to a cursor position request (row, column)
};

struct Decoded {
  InputKind kind = InputKind::Ignored;
  std::size_t length = 0;  // bytes taken from the front of the input (0 when Incomplete)
  console::KeyPress key{};
  int row = 0;
  int column = 0;
};

struct DecodeContext {
  // No more bytes are coming soon (the short wait after an escape has passed): an unfinished
  // sequence is decided now. A lone ESC, or ESC with only "[" or "O" after it, is then the
  // Escape key; any longer unfinished sequence is dropped.
  bool atEnd = false;
  // A cursor position request is outstanding, so "ESC [ row ; column R" is its answer and not
  // F3 with modifiers (which xterm sends in the same form).
  bool cursorReportExpected = false;
};

// Decodes the first key of a non-empty byte string.
Decoded decodeKey(std::string_view bytes, DecodeContext context = {});

// The bytes of a sequence come within this time of each other; after a byte that begins one,
// a pause this long ends it (a lone ESC is then the Escape key, or waits for a digit).
inline constexpr std::chrono::milliseconds kSequenceWait{25};
// Esc pressed on its own and a digit pressed within this time is a function key (1 to 9 F1 to
// F9, 0 F10), for terminals that keep F1 or F10 for themselves; a lone Escape acts once it has
// passed.
inline constexpr std::chrono::milliseconds kEscapeDigitWait{1000};

// The keys of the bytes as they arrive, with the times they arrive at: the decoder above, and
// the two waits after an ESC. A pure value (the times are given, never read), so every timing
// can be checked by a table. The host adds what it reads, takes keys until there is none, and
// waits for more bytes no longer than until deadline().
class KeyReader {
 public:
  using Clock = std::chrono::steady_clock;

  void add(std::string_view bytes, Clock::time_point at);
  // The next key (or other input) the bytes say at the time given, or nothing while the bytes
  // wait for more (or there are none).
  std::optional<Decoded> next(Clock::time_point now);
  // When next() can tell more without new bytes: the end of a wait after an ESC.
  std::optional<Clock::time_point> deadline() const;
  // A cursor position request is outstanding (its answer is taken as such, not as F3).
  void expectCursorReport() { cursorReportExpected_ = true; }
  bool empty() const { return bytes_.empty(); }
  // The bytes not decoded yet, for the host to take the terminal's answers out of.
  std::string& bytes() { return bytes_; }

 private:
  bool escapeAlone() const;
  std::optional<Decoded> decideNext(Clock::time_point now);

  std::string bytes_;
  std::size_t size_ = 0;      // the size the bytes had when this reader last changed them
  Clock::time_point last_{};  // when the last bytes arrived
  // The ESC in front came on its own, a pause after it: the Escape key, or with a digit that
  // follows in time a function key.
  bool escapeAlone_ = false;
  bool cursorReportExpected_ = false;
};

}  // namespace hestiva::terminal
