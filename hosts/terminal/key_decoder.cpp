#include "hosts/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/cp437.h"

namespace hestiva::terminal {
namespace {

using console::KeyPress;
namespace scan = console::scan;

constexpr std::uint8_t kEsc = 27;
// A sequence that runs on this long without its final byte is no key: it is dropped.
constexpr std::size_t kLongestSequence = 32;
// Scan codes of Ctrl with Home, PgUp, PgDn (Ctrl+End is in console::scan), and Shift+Tab.
constexpr std::uint8_t kCtrlHome = 119, kCtrlPageUp = 132, kCtrlPageDown = 118, kBackTab = 15;

Decoded key(std::size_t length, KeyPress press) {
  return {InputKind::Key, length, press, 0, 0};
}
Decoded extended(std::size_t length, std::uint8_t code) {
  return key(length, KeyPress::extended(code));
}
Decoded character(std::size_t length, std::uint8_t code) {
  return key(length, KeyPress::character(code));
}
Decoded ignored(std::size_t length) {
  return {InputKind::Ignored, length, {}, 0, 0};
}
Decoded incomplete() {
  return {InputKind::Incomplete, 0, {}, 0, 0};
}

std::uint8_t functionKey(int n) {
  return static_cast<std::uint8_t>(scan::F1 + n - 1);
}

// The modifier number of xterm's "1 ; m" forms: 1 + (1 Shift, 2 Alt, 4 Ctrl).
bool withCtrl(int modifier) {
  return modifier > 1 && ((modifier - 1) & 4) != 0;
}

// The keys of the "ESC [ n ~" family (vt220, xterm, rxvt, the Linux console). rxvt's Shift+F3
// to Shift+F10 (25 to 34) count as F3 to F10; 23 and 24 (F11 and F12, also rxvt's Shift+F1 and
// Shift+F2) are keys the program does not have.
std::optional<std::uint8_t> tildeKey(int n, bool ctrl) {
  switch (n) {
    case 1:
    case 7:
      return ctrl ? kCtrlHome : scan::Home;
    case 2:
      return scan::Ins;
    case 3:
      return scan::Del;
    case 4:
    case 8:
      return ctrl ? scan::CtrlEnd : scan::End;
    case 5:
      return ctrl ? kCtrlPageUp : scan::PageUp;
    case 6:
      return ctrl ? kCtrlPageDown : scan::PageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(n - 11);
    case 25:
    case 26:
      return functionKey(n - 22);
    case 28:
    case 29:
      return functionKey(n - 23);
    case 31:
    case 32:
    case 33:
    case 34:
      return functionKey(n - 24);
    default:
      return std::nullopt;
  }
}

// Letter finals shared by the CSI and SS3 forms: cursor keys (rxvt's lower-case shifted forms
// too), Home, End, F1 to F4.
std::optional<std::uint8_t> letterKey(char final, bool ctrl) {
  switch (final) {
    case 'A':
    case 'a':
      return scan::Up;
    case 'B':
    case 'b':
      return scan::Down;
    case 'C':
    case 'c':
      return scan::Right;
    case 'D':
    case 'd':
      return scan::Left;
    case 'H':
      return ctrl ? kCtrlHome : scan::Home;
    case 'F':
      return ctrl ? scan::CtrlEnd : scan::End;
    case 'P':
      return scan::F1;
    case 'Q':
      return scan::F2;
    case 'R':
      return scan::F3;
    case 'S':
      return scan::F4;
    default:
      return std::nullopt;
  }
}

struct Parameters {
  std::array<int, 4> value{};  // 0 where left out
  int count = 0;
  bool privateMarker = false;  // "<", "=", ">" or "?" in front: a report, not a key
};

Parameters parseParameters(std::string_view text) {
  Parameters p;
  if (!text.empty() && text.front() >= '<' && text.front() <= '?') p.privateMarker = true;
  int current = 0;
  bool any = false;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      if (current < 100000) current = current * 10 + (ch - '0');
      any = true;
    } else if (ch == ';' || ch == ':') {
      if (p.count < static_cast<int>(p.value.size()))
        p.value[static_cast<std::size_t>(p.count)] = current;
      ++p.count;
      current = 0;
      any = true;
    }
  }
  if (any) {
    if (p.count < static_cast<int>(p.value.size()))
      p.value[static_cast<std::size_t>(p.count)] = current;
    ++p.count;
  }
  return p;
}

// "ESC [" ... : the CSI forms, and the Linux console's "ESC [ [ A" to "ESC [ [ E".
Decoded decodeCsi(std::string_view bytes, const DecodeContext& context) {
  const std::size_t start = 2;
  if (bytes.size() <= start) {
    if (context.atEnd) return character(1, kEsc);
    return incomplete();
  }
  if (bytes[start] == '[') {
    if (bytes.size() <= start + 1) return context.atEnd ? ignored(bytes.size()) : incomplete();
    char final = bytes[start + 1];
    if (final >= 'A' && final <= 'E') return extended(start + 2, functionKey(final - 'A' + 1));
    return ignored(start + 2);
  }
  std::size_t i = start;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  const std::size_t paramEnd = i;
  // rxvt ends its Shift forms with "$", which the standard grammar counts as an intermediate
  // byte; no report the host asks for ends that way, so "$" is taken as the final here.
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F && bytes[i] != '$') ++i;
  if (i >= bytes.size()) {
    if (i >= kLongestSequence || context.atEnd) return ignored(bytes.size());
    return incomplete();
  }
  const char final = bytes[i];
  const std::size_t length = i + 1;
  if (!((final >= 0x40 && final <= 0x7E) || final == '$')) {
    // Not a sequence after all: drop what came before the stray byte, which is read afresh.
    return ignored(i);
  }
  if (paramEnd != i) return ignored(length);  // intermediate bytes: no key uses them
  const Parameters p = parseParameters(bytes.substr(start, paramEnd - start));
  if (p.privateMarker) return ignored(length);
  const int first = p.value[0];
  const int modifier = p.count >= 2 ? p.value[1] : 1;

  if (final == '~' || final == '^' || final == '$' || final == '@') {
    const bool ctrl = final == '^' || final == '@' || (final == '~' && withCtrl(modifier));
    if (auto code = tildeKey(first, ctrl)) return extended(length, *code);
    return ignored(length);
  }
  if (final == 'R' && context.cursorReportExpected && p.count == 2) {
    return {InputKind::CursorReport, length, {}, p.value[0], p.value[1]};
  }
  if (final == 'Z') return extended(length, kBackTab);
  // A bare "ESC [ P" is the Delete key of some terminals (st outside keypad application mode);
  // F1 in the CSI form always comes with parameters ("ESC [ 1 ; 2 P").
  if (final == 'P' && p.count == 0) return extended(length, scan::Del);
  if (auto code = letterKey(final, withCtrl(modifier))) return extended(length, *code);
  return ignored(length);
}

// "ESC O" ...: the SS3 forms of xterm's F1 to F4, cursor keys in application mode, rxvt's Ctrl
// cursor keys, the keypad in application mode; an old xterm puts a modifier digit in front.
Decoded decodeSs3(std::string_view bytes, const DecodeContext& context) {
  const std::size_t start = 2;
  std::size_t i = start;
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;
  if (i >= bytes.size()) {
    if (!context.atEnd) return incomplete();
    return i == start ? character(1, kEsc) : ignored(bytes.size());
  }
  const char final = bytes[i];
  const std::size_t length = i + 1;
  const int modifier = i > start ? bytes[start] - '0' : 1;
  if (auto code = letterKey(final, withCtrl(modifier))) return extended(length, *code);
  switch (final) {
    case 'M':
      return character(length, 13);
    case 'I':
      return character(length, 9);
    case 'j':
      return character(length, '*');
    case 'k':
      return character(length, '+');
    case 'l':
      return character(length, ',');
    case 'm':
      return character(length, '-');
    case 'n':
      return character(length, '.');
    case 'o':
      return character(length, '/');
    case 'X':
      return character(length, '=');
    default:
      break;
  }
  if (final >= 'p' && final <= 'y')
    return character(length, static_cast<std::uint8_t>('0' + (final - 'p')));
  if (final >= 0x40 && final <= 0x7E) return ignored(length);
  return ignored(i);
}

Decoded decodeEscape(std::string_view bytes, const DecodeContext& context) {
  if (bytes.size() == 1) return context.atEnd ? character(1, kEsc) : incomplete();
  const auto next = static_cast<unsigned char>(bytes[1]);
  if (next == '[') return decodeCsi(bytes, context);
  if (next == 'O') return decodeSs3(bytes, context);
  // ESC and a digit: F1 to F9, and 0 for F10, for terminals that keep F1 or F10 to themselves.
  if (next >= '1' && next <= '9') return extended(2, functionKey(next - '0'));
  if (next == '0') return extended(2, scan::F10);
  // Anything else: the Escape key, and the next byte is a key of its own.
  return character(1, kEsc);
}

// One character in UTF-8, mapped to code page 437; a character the screen's set lacks is
// dropped, and so is a byte that cannot start or continue a character.
Decoded decodeUtf8(std::string_view bytes, const DecodeContext& context) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return ignored(1);
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return context.atEnd ? ignored(bytes.size()) : incomplete();
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0u) != 0x80u) return ignored(i);
    value = (value << 6) | (b & 0x3Fu);
  }
  if (auto code = console::unicodeToCp437(value); code && *code >= 128) {
    return character(length, *code);
  }
  return ignored(length);
}

}  // namespace

Decoded decodeKey(std::string_view bytes, DecodeContext context) {
  if (bytes.empty()) return incomplete();
  const auto b = static_cast<unsigned char>(bytes[0]);
  switch (b) {
    case 0:
      return extended(1, scan::NulKey);  // Ctrl-Space or Ctrl-2
    case 3:
      return {InputKind::Interrupt, 1, {}, 0, 0};
    case 8:
    case 127:
      return character(1, 8);
    case 10:
    case 13:
      return character(1, 13);
    case 12:
      return {InputKind::Redraw, 1, {}, 0, 0};
    case 26:
      return {InputKind::Suspend, 1, {}, 0, 0};
    case kEsc:
      return decodeEscape(bytes, context);
    default:
      break;
  }
  if (b < 128) return character(1, b);
  return decodeUtf8(bytes, context);
}

bool KeyReader::escapeAlone() const {
  // Bytes taken out from outside (the terminal's answers) may have taken that ESC with them.
  return escapeAlone_ && bytes_.size() == size_ && !bytes_.empty() && bytes_[0] == kEsc;
}

void KeyReader::add(std::string_view bytes, Clock::time_point at) {
  if (bytes.empty()) return;
  escapeAlone_ = escapeAlone() || (bytes_ == "\x1b" && at - last_ >= kSequenceWait);
  bytes_.append(bytes);
  size_ = bytes_.size();
  last_ = at;
}

std::optional<Decoded> KeyReader::next(Clock::time_point now) {
  escapeAlone_ = escapeAlone();
  std::optional<Decoded> d = decideNext(now);
  size_ = bytes_.size();
  return d;
}

std::optional<Decoded> KeyReader::decideNext(Clock::time_point now) {
  if (bytes_.empty()) return std::nullopt;
  if (escapeAlone_) {
    if (bytes_.size() == 1 && now - last_ < kEscapeDigitWait) return std::nullopt;
    escapeAlone_ = false;
    const char after = bytes_.size() > 1 ? bytes_[1] : '\0';
    if (after >= '0' && after <= '9') {
      bytes_.erase(0, 2);
      return extended(2, after == '0' ? scan::F10 : functionKey(after - '0'));
    }
    bytes_.erase(0, 1);
    return character(1, kEsc);
  }
  DecodeContext context;
  context.cursorReportExpected = cursorReportExpected_;
  Decoded d = decodeKey(bytes_, context);
  if (d.kind == InputKind::Incomplete) {
    if (now - last_ < kSequenceWait) return std::nullopt;
    if (bytes_ == "\x1b") {
      escapeAlone_ = true;
      return decideNext(now);
    }
    context.atEnd = true;
    d = decodeKey(bytes_, context);
  }
  bytes_.erase(0, std::max<std::size_t>(d.length, 1));
  if (d.kind == InputKind::CursorReport) cursorReportExpected_ = false;
  return d;
}

std::optional<KeyReader::Clock::time_point> KeyReader::deadline() const {
  if (bytes_.empty()) return std::nullopt;
  return last_ + (escapeAlone() ? kEscapeDigitWait : kSequenceWait);
}

}  // namespace hestiva::terminal
