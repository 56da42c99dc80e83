/*
 * Turns a key script into a list of key presses, hands them to a running program one at a time and
 * keeps what the program shows and sounds for later inspection. Delivery only moves an index
 * through the key list, so keys can be added in the middle of a run. Showing a screen and asking
 * for a key share a count of fruitless polls, which decides when a looping program is ended. The
 * free functions at the end read a screen back as text or attributes.
 */
#include "hosts/script/script_host.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "console/cp437.h"

namespace hestiva::hosts {

using console::KeyPress;
namespace scan = console::scan;

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The three-digit limit keeps n at 999 or less before the range check. "007" gives 7; "256", "-1"
// and an empty string give nullopt.
std::optional<int> number(std::string_view digits) {
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > 255) return std::nullopt;
  return n;
}

KeyPress namedKey(std::string_view name) {
  struct Named {
    const char* name;
    KeyPress key;
  };
  // clang-format off
  static const Named kNames[] = {
      {"enter", KeyPress::character(13)}, {"esc", KeyPress::character(27)},
      {"tab", KeyPress::character(9)},    {"bksp", KeyPress::character(8)},
      {"space", KeyPress::character(32)}, {"lbrace", KeyPress::character('{')},
      {"f1", KeyPress::extended(scan::F1)}, {"f2", KeyPress::extended(scan::F2)},
      {"f3", KeyPress::extended(scan::F3)}, {"f4", KeyPress::extended(scan::F4)},
      {"f5", KeyPress::extended(scan::F5)}, {"f6", KeyPress::extended(scan::F6)},
      {"f7", KeyPress::extended(scan::F7)}, {"f8", KeyPress::extended(scan::F8)},
      {"f9", KeyPress::extended(scan::F9)}, {"f10", KeyPress::extended(scan::F10)},
      {"up", KeyPress::extended(scan::Up)},     {"down", KeyPress::extended(scan::Down)},
      {"left", KeyPress::extended(scan::Left)}, {"right", KeyPress::extended(scan::Right)},
      {"home", KeyPress::extended(scan::Home)}, {"end", KeyPress::extended(scan::End)},
      {"pgup", KeyPress::extended(scan::PageUp)}, {"pgdn", KeyPress::extended(scan::PageDown)},
      {"ins", KeyPress::extended(scan::Ins)},   {"del", KeyPress::extended(scan::Del)},
      {"ctrl-end", KeyPress::extended(scan::CtrlEnd)}, {"nul", KeyPress::extended(scan::NulKey)},
  };
  // clang-format on
  const std::string key = lower(name);
  for (const Named& n : kNames) {
    if (key == n.name) return n.key;
  }
  // Six characters means exactly one letter after "ctrl-": "ctrl-c" gives 'c' - 'a' + 1 = 3.
  if (key.size() == 6 && key.starts_with("ctrl-") && key[5] >= 'a' && key[5] <= 'z') {
    return KeyPress::character(static_cast<std::uint8_t>(key[5] - 'a' + 1));
  }
  // A number that is malformed or above 255 falls through to the throw below, so {Chr-256} is
  // reported as an unknown name.
  if (key.starts_with("chr-")) {
    if (const auto n = number(std::string_view(key).substr(4))) {
      return KeyPress::character(static_cast<std::uint8_t>(*n));
    }
  }
  if (key.starts_with("scan-")) {
    if (const auto n = number(std::string_view(key).substr(5))) {
      return KeyPress::extended(static_cast<std::uint8_t>(*n));
    }
  }
  throw std::invalid_argument("unknown key name {" + std::string(name) + "}");
}

}  // namespace

// Works byte by byte, so a multi-byte UTF-8 character becomes several keys. A "}" outside a name
// is an ordinary key, while "{}" throws as an unknown name.
std::vector<KeyPress> parseKeys(std::string_view script) {
  std::vector<KeyPress> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      keys.push_back(KeyPress::character(static_cast<std::uint8_t>(script[i])));
      continue;
    }
    const std::size_t close = script.find('}', i + 1);
    if (close == std::string_view::npos) {
      throw std::invalid_argument("unclosed key name in \"" + std::string(script) + "\"");
    }
    keys.push_back(namedKey(script.substr(i + 1, close - i - 1)));
    // Stops on the brace so that the loop's increment steps past it: in "a{Enter}b", i goes from 1
    // to 7 and the next key read is "b" at 8.
    i = close;
  }
  return keys;
}

std::size_t plainBeepCount(const std::vector<Beep>& beeps) {
  std::size_t n = 0;
  for (const Beep& b : beeps) n += b.frequencyHz == 800 ? 1 : 0;
  return n;
}

ScriptHost::ScriptHost(std::vector<KeyPress> keys, console::LocalTime clock)
    : keys_(std::move(keys)), clock_(clock) {}

ScriptHost::ScriptHost(std::string_view script, console::LocalTime clock)
    : keys_(parseKeys(script)), clock_(clock) {}

void ScriptHost::addKeys(std::string_view script) {
  // The whole script is parsed before anything is appended, so a bad name throws with the key list
  // unchanged.
  addKeys(parseKeys(script));
}

void ScriptHost::addKeys(const std::vector<KeyPress>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void ScriptHost::present(const console::Screen& screen) {
  if (recording_) screens_.push_back(screen);
  ++presented_;
  emptyPolls_ = 0;
}

std::optional<KeyPress> ScriptHost::waitInput(std::optional<std::chrono::milliseconds> timeout) {
  if (next_ < keys_.size()) {
    emptyPolls_ = 0;
    return keys_[next_++];
  }
  // A program that polls for keys again and again without ever showing the screen is waiting
  // in a loop; with no key left that wait would never end.
  if (timeout && ++emptyPolls_ < kPollLimit) return std::nullopt;
  // Reached at once without a timeout, or on the 100000th empty poll in a row after 99999 returned
  // nullopt. A delivered key restarts that count, as a presented screen does.
  throw ScriptEnded{presented_};
}

void ScriptHost::beep(int frequencyHz, int milliseconds) {
  beeps_.push_back(Beep{frequencyHz, milliseconds});
}

// The reference into the recorded screens may dangle after the next recorded present() or a
// clearRecords(); copy the screen to keep it longer.
const console::Screen& ScriptHost::lastScreen() const {
  static const console::Screen kBlank = [] {
    console::Screen s;
    s.pages[0].assign(static_cast<std::size_t>(console::kRows * s.width), console::kBlankCell);
    return s;
  }();
  return screens_.empty() ? kBlank : screens_.back();
}

// Leaves the keys, the delivery position and the recording switch alone, so a run can continue
// with fresh records.
void ScriptHost::clearRecords() {
  screens_.clear();
  presented_ = 0;
  beeps_.clear();
}

namespace {

// Outside text mode the text grid is read from page 0, whatever visiblePage says.
int shownPage(const console::Screen& screen) {
  return screen.mode == console::ScreenMode::Text ? screen.visiblePage : 0;
}

}  // namespace

std::string rowText(const console::Screen& screen, int row) {
  std::string out;
  const int page = shownPage(screen);
  // Columns count from 1. Codes are copied untranslated, so a cell of code 0 puts a NUL byte in
  // the string.
  for (int c = 1; c <= screen.width; ++c) out += static_cast<char>(screen.cell(page, row, c).code);
  return out;
}

// A character may take several bytes here, so a byte index into the result is not a column number.
std::string rowUtf8(const console::Screen& screen, int row) {
  std::string out;
  const int page = shownPage(screen);
  for (int c = 1; c <= screen.width; ++c) {
    console::appendUtf8(out, console::cp437ToUnicode(screen.cell(page, row, c).code));
  }
  return out;
}

std::uint8_t cellAttr(const console::Screen& screen, int row, int column) {
  return screen.cell(shownPage(screen), row, column).attr;
}

std::string screenUtf8(const console::Screen& screen) {
  std::string out;
  for (int r = 1; r <= console::kRows; ++r) {
    out += rowUtf8(screen, r);
    out += '\n';
  }
  return out;
}

}  // namespace hestiva::hosts
