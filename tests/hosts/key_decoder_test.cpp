#include "hosts/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace hestiva::terminal {
namespace {

using console::KeyPress;
namespace scan = console::scan;

std::string printable(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 27) {
      out += "ESC ";
    } else if (b < 32 || b >= 127) {
      out += "\\x" + std::to_string(b) + " ";
    } else {
      out += static_cast<char>(b);
      out += ' ';
    }
  }
  return out;
}

struct KeyCase {
  std::string bytes;
  KeyPress key;
};

// Every byte string is one whole key: it decodes to that key and takes all of its bytes.
void expectKeys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    const Decoded d = decodeKey(c.bytes);
    EXPECT_EQ(d.kind, InputKind::Key) << printable(c.bytes);
    EXPECT_EQ(d.length, c.bytes.size()) << printable(c.bytes);
    EXPECT_EQ(d.key, c.key) << printable(c.bytes) << " gave " << int{d.key.code};
  }
}

KeyPress ext(std::uint8_t code) {
  return KeyPress::extended(code);
}
KeyPress chr(std::uint8_t code) {
  return KeyPress::character(code);
}

TEST(KeyDecoder, FunctionKeysInEveryDialect) {
  expectKeys({
      // xterm: SS3 for F1-F4, CSI tilde from F5 on
      {"\x1bOP", ext(scan::F1)},
      {"\x1bOQ", ext(scan::F2)},
      {"\x1bOR", ext(scan::F3)},
      {"\x1bOS", ext(scan::F4)},
      {"\x1b[15~", ext(scan::F5)},
      {"\x1b[17~", ext(scan::F6)},
      {"\x1b[18~", ext(scan::F7)},
      {"\x1b[19~", ext(scan::F8)},
      {"\x1b[20~", ext(scan::F9)},
      {"\x1b[21~", ext(scan::F10)},
      // vt220, rxvt, PuTTY: F1-F4 as CSI tilde too
      {"\x1b[11~", ext(scan::F1)},
      {"\x1b[12~", ext(scan::F2)},
      {"\x1b[13~", ext(scan::F3)},
      {"\x1b[14~", ext(scan::F4)},
      // the Linux console
      {"\x1b[[A", ext(scan::F1)},
      {"\x1b[[B", ext(scan::F2)},
      {"\x1b[[C", ext(scan::F3)},
      {"\x1b[[D", ext(scan::F4)},
      {"\x1b[[E", ext(scan::F5)},
      // xterm with Shift, Ctrl, Alt: the same event key
      {"\x1b[1;2P", ext(scan::F1)},
      {"\x1b[1;5Q", ext(scan::F2)},
      {"\x1b[1;3R", ext(scan::F3)},
      {"\x1b[1;6S", ext(scan::F4)},
      {"\x1b[15;2~", ext(scan::F5)},
      {"\x1b[21;5~", ext(scan::F10)},
      // an old xterm puts the modifier into SS3
      {"\x1bO2P", ext(scan::F1)},
      {"\x1bO5S", ext(scan::F4)},
      // rxvt: Ctrl (^), Shift ($), Ctrl+Shift (@), and Shift+F3..F10 as 25~..34~
      {"\x1b[11^", ext(scan::F1)},
      {"\x1b[17$", ext(scan::F6)},
      {"\x1b[21@", ext(scan::F10)},
      {"\x1b[25~", ext(scan::F3)},
      {"\x1b[29~", ext(scan::F6)},
      {"\x1b[34~", ext(scan::F10)},
      // ESC and a digit, for terminals that keep F1 or F10 to themselves
      {"\x1b"
       "1",
       ext(scan::F1)},
      {"\x1b"
       "5",
       ext(scan::F5)},
      {"\x1b"
       "9",
       ext(scan::F9)},
      {"\x1b"
       "0",
       ext(scan::F10)},
  });
}

TEST(KeyDecoder, CursorAndEditingKeys) {
  expectKeys({
      {"\x1b[A", ext(scan::Up)},
      {"\x1b[B", ext(scan::Down)},
      {"\x1b[C", ext(scan::Right)},
      {"\x1b[D", ext(scan::Left)},
      {"\x1bOA", ext(scan::Up)},  // application cursor mode
      {"\x1bOB", ext(scan::Down)},
      {"\x1bOC", ext(scan::Right)},
      {"\x1bOD", ext(scan::Left)},
      {"\x1b[1;5A", ext(scan::Up)},  // Ctrl, Shift, Alt leave a cursor key what it is
      {"\x1b[1;2D", ext(scan::Left)},
      {"\x1b[1;3C", ext(scan::Right)},
      {"\x1b[a", ext(scan::Up)},    // rxvt Shift
      {"\x1bOd", ext(scan::Left)},  // rxvt Ctrl
      {"\x1b[H", ext(scan::Home)},
      {"\x1b[F", ext(scan::End)},
      {"\x1bOH", ext(scan::Home)},
      {"\x1bOF", ext(scan::End)},
      {"\x1b[1~", ext(scan::Home)},  // vt220 and the Linux console
      {"\x1b[4~", ext(scan::End)},
      {"\x1b[7~", ext(scan::Home)},  // rxvt
      {"\x1b[8~", ext(scan::End)},
      {"\x1b[2~", ext(scan::Ins)},
      {"\x1b[3~", ext(scan::Del)},
      {"\x1b[3;2~", ext(scan::Del)},
      {"\x1b[5~", ext(scan::PageUp)},
      {"\x1b[6~", ext(scan::PageDown)},
      // Ctrl+End clears a reply to its end; the other Ctrl forms have their own IBM codes
      {"\x1b[1;5F", ext(scan::CtrlEnd)},
      {"\x1b[4;5~", ext(scan::CtrlEnd)},
      {"\x1b[8^", ext(scan::CtrlEnd)},
      {"\x1bO5F", ext(scan::CtrlEnd)},
      {"\x1b[1;5H", ext(119)},
      {"\x1b[5;5~", ext(132)},
      {"\x1b[6;5~", ext(118)},
      {"\x1b[Z", ext(15)},         // Shift+Tab
      {"\x1b[P", ext(scan::Del)},  // st's Delete outside keypad application mode
  });
}

TEST(KeyDecoder, OrdinaryAndControlKeys) {
  expectKeys({
      {"a", chr('a')},
      {"7", chr('7')},
      {" ", chr(' ')},
      {"\r", chr(13)},
      {"\n", chr(13)},
      {"\x7f", chr(8)},
      {"\b", chr(8)},
      {"\t", chr(9)},
      {"\x01", chr(1)},  // Ctrl-A: the line editor shows it as a bright "A"
      {std::string(1, '\0'), ext(scan::NulKey)},
      {"\x1bOM", chr(13)},  // keypad Enter in application mode
      {"\x1bOp", chr('0')},
      {"\x1bOy", chr('9')},
      {"\x1bOk", chr('+')},
      // UTF-8 back to code page 437
      {"\xc3\xa9", chr(130)},      // é
      {"\xe2\x95\x94", chr(201)},  // ╔
      {"\xe2\x96\x91", chr(176)},  // ░
      {"\xc2\xb0", chr(248)},      // °
  });
}

TEST(KeyDecoder, TheHostsOwnKeys) {
  EXPECT_EQ(decodeKey("\x03").kind, InputKind::Interrupt);
  EXPECT_EQ(decodeKey("\x1a").kind, InputKind::Suspend);
  EXPECT_EQ(decodeKey("\x0c").kind, InputKind::Redraw);
}

TEST(KeyDecoder, EscapeWaitsAndThenIsTheEscapeKey) {
  // Unfinished: nothing is decided while more bytes may come.
  for (const char* bytes :
       {"\x1b", "\x1b[", "\x1bO", "\x1b[1", "\x1b[1;5", "\x1b[[", "\x1bO5", "\xe2\x95"}) {
    EXPECT_EQ(decodeKey(bytes).kind, InputKind::Incomplete) << printable(bytes);
    EXPECT_EQ(decodeKey(bytes).length, 0u) << printable(bytes);
  }
  DecodeContext atEnd;
  atEnd.atEnd = true;
  // After the pause: a lone ESC (or ESC with only "[" or "O") is the Escape key, one byte.
  for (const char* bytes : {"\x1b", "\x1b[", "\x1bO"}) {
    const Decoded d = decodeKey(bytes, atEnd);
    EXPECT_EQ(d.kind, InputKind::Key) << printable(bytes);
    EXPECT_EQ(d.key, chr(27)) << printable(bytes);
    EXPECT_EQ(d.length, 1u) << printable(bytes);
  }
  // A longer unfinished sequence is dropped whole.
  const Decoded cut = decodeKey("\x1b[1;5", atEnd);
  EXPECT_EQ(cut.kind, InputKind::Ignored);
  EXPECT_EQ(cut.length, 5u);
  // ESC before another key: Escape, and that key stays to be read next.
  const Decoded escX = decodeKey("\x1bx");
  EXPECT_EQ(escX.key, chr(27));
  EXPECT_EQ(escX.length, 1u);
  const Decoded escEsc = decodeKey("\x1b\x1b[A");
  EXPECT_EQ(escEsc.key, chr(27));
  EXPECT_EQ(escEsc.length, 1u);
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // Each is dropped as a whole, so none of its bytes is typed into a reply.
  for (const char* bytes : {"\x1b[23~", "\x1b[24~",    // F11, F12: no such keys on the machine
                            "\x1b[200~", "\x1b[201~",  // bracketed paste marks
                            "\x1b[E", "\x1b[1;5E",     // keypad 5
                            "\x1b[?1;2c",              // a device attributes answer
                            "\x1b[>0;276;0c", "\x1b[<0;10;5M",  // version, mouse report
                            "\x1b[I", "\x1b[O",                 // focus in and out
                            "\x1b[1 q", "\x1b[99~", "\x1b[[Z", "\x1bOz"}) {
    const Decoded d = decodeKey(bytes);
    EXPECT_EQ(d.kind, InputKind::Ignored) << printable(bytes);
    EXPECT_EQ(d.length, std::string_view(bytes).size()) << printable(bytes);
  }
  // A sequence broken by a stray byte: what came before it is dropped, the byte is read anew.
  const Decoded broken = decodeKey("\x1b[1\r");
  EXPECT_EQ(broken.kind, InputKind::Ignored);
  EXPECT_EQ(broken.length, 3u);
  // A character the screen's set does not have is dropped; so is a byte that is not UTF-8, and
  // a glyph of the control range, which would type a control code (the heart would be Ctrl-C).
  for (const char* bytes : {"\xe2\x82\xac", "\xff", "\x80", "\xe2\x99\xa5"}) {
    const Decoded d = decodeKey(bytes);
    EXPECT_EQ(d.kind, InputKind::Ignored) << printable(bytes);
    EXPECT_EQ(d.length, std::string_view(bytes).size()) << printable(bytes);
  }
}

TEST(KeyDecoder, CursorReportWhenOneIsAwaited) {
  DecodeContext awaited;
  awaited.cursorReportExpected = true;
  const Decoded d = decodeKey("\x1b[1;2R", awaited);
  EXPECT_EQ(d.kind, InputKind::CursorReport);
  EXPECT_EQ(d.length, 6u);
  EXPECT_EQ(d.row, 1);
  EXPECT_EQ(d.column, 2);
  EXPECT_EQ(decodeKey("\x1bOR", awaited).key, ext(scan::F3));  // F3 itself stays F3
  // Not awaited, the same bytes are xterm's Shift+F3.
  EXPECT_EQ(decodeKey("\x1b[1;2R").key, ext(scan::F3));
}

TEST(KeyDecoder, KeysOneAfterAnother) {
  // A burst of bytes (a fast typist, or keys sent by a script) comes apart key by key.
  std::string bytes = "1\x1bOP\x1b[21~y\r\x1b[[Bx";
  std::vector<KeyPress> keys;
  while (!bytes.empty()) {
    const Decoded d = decodeKey(bytes);
    ASSERT_GT(d.length, 0u);
    if (d.kind == InputKind::Key) keys.push_back(d.key);
    bytes.erase(0, d.length);
  }
  const std::vector<KeyPress> expected = {chr('1'), ext(scan::F1), ext(scan::F10), chr('y'),
                                          chr(13),  ext(scan::F2), chr('x')};
  EXPECT_EQ(keys, expected);
}

// What real terminals send, recorded under a virtual display with xdotool pressing each key
// (tools/record_keys): "normal" is the terminal as it starts, "host" with the keypad in
// application mode and Alt sending ESC, as the terminal host sets them up. Where no mode is
// named, both send the same. gnome-terminal keeps F10 for its menu, xfce4-terminal F1 for its
// help and F10 for its menu: they send nothing for those.
TEST(KeyDecoder, TheKeysOfRealTerminals) {
  struct Recorded {
    std::string bytes;
    KeyPress key;
    const char* sentBy;
  };
  // clang-format off
  const std::vector<Recorded> recorded = {
      {"\x1bOP",   ext(scan::F1),  "xterm, st, mlterm, kitty, konsole, gnome-terminal"},
      {"\x1bOQ",   ext(scan::F2),  "xterm, st, mlterm, kitty, konsole, gnome-terminal, xfce4"},
      {"\x1bOR",   ext(scan::F3),  "xterm, st, mlterm, kitty, konsole, gnome-terminal, xfce4"},
      {"\x1bOS",   ext(scan::F4),  "xterm, st, mlterm, kitty, konsole, gnome-terminal, xfce4"},
      {"\x1b[11~", ext(scan::F1),  "urxvt"},
      {"\x1b[12~", ext(scan::F2),  "urxvt"},
      {"\x1b[13~", ext(scan::F3),  "urxvt"},
      {"\x1b[14~", ext(scan::F4),  "urxvt"},
      {"\x1b[15~", ext(scan::F5),  "all eight"},
      {"\x1b[17~", ext(scan::F6),  "all eight"},
      {"\x1b[18~", ext(scan::F7),  "all eight"},
      {"\x1b[19~", ext(scan::F8),  "all eight"},
      {"\x1b[20~", ext(scan::F9),  "all eight"},
      {"\x1b[21~", ext(scan::F10), "xterm, urxvt, st, mlterm, kitty, konsole"},
      {"\x1b[A",   ext(scan::Up),    "urxvt; the others normal"},
      {"\x1b[B",   ext(scan::Down),  "urxvt; the others normal"},
      {"\x1b[C",   ext(scan::Right), "urxvt; the others normal"},
      {"\x1b[D",   ext(scan::Left),  "urxvt; the others normal"},
      {"\x1bOA",   ext(scan::Up),    "the others host"},
      {"\x1bOB",   ext(scan::Down),  "the others host"},
      {"\x1bOC",   ext(scan::Right), "the others host"},
      {"\x1bOD",   ext(scan::Left),  "the others host"},
      {"\x1b[H",   ext(scan::Home),  "xterm, st, mlterm, kitty, konsole, gnome-terminal, xfce4 normal"},
      {"\x1bOH",   ext(scan::Home),  "xterm, mlterm, kitty, konsole, gnome-terminal, xfce4 host"},
      {"\x1b[1~",  ext(scan::Home),  "st host"},
      {"\x1b[7~",  ext(scan::Home),  "urxvt"},
      {"\x1b[F",   ext(scan::End),   "xterm, mlterm, kitty, konsole, gnome-terminal, xfce4 normal"},
      {"\x1bOF",   ext(scan::End),   "xterm, mlterm, kitty, konsole, gnome-terminal, xfce4 host"},
      {"\x1b[4~",  ext(scan::End),   "st"},
      {"\x1b[8~",  ext(scan::End),   "urxvt"},
      {"\x1b[3~",  ext(scan::Del),   "all eight, st in host mode only"},
      {"\x1b[P",   ext(scan::Del),   "st normal"},
      {"\x1b"  "1", ext(scan::F1),   "Alt+1: xterm and mlterm host; the others"},
      {"\x1b"  "0", ext(scan::F10),  "Alt+0: xterm and mlterm host; the others"},
      // Alt with the eighth bit set, until the host has Alt send ESC: the characters typed.
      {"\xc2\xb1", chr(241), "Alt+1: xterm and mlterm normal (a plus-minus sign)"},
      {"\xc2\xb0", chr(248), "Alt+0: xterm and mlterm normal (a degree sign)"},
  };
  // clang-format on
  for (const Recorded& r : recorded) {
    DecodeContext atEnd;  // each key was its own chunk, with a pause after it
    atEnd.atEnd = true;
    const Decoded d = decodeKey(r.bytes, atEnd);
    EXPECT_EQ(d.kind, InputKind::Key) << printable(r.bytes) << " from " << r.sentBy;
    EXPECT_EQ(d.length, r.bytes.size()) << printable(r.bytes) << " from " << r.sentBy;
    EXPECT_EQ(d.key, r.key) << printable(r.bytes) << " from " << r.sentBy << " gave "
                            << int{d.key.code};
  }
}

// The key reader with the times bytes arrive at, driven as the host drives it: whatever it
// can tell is taken at once, and between arrivals it is asked again at each deadline it names.
struct Arrival {
  int ms;
  std::string bytes;
};
struct Taken {
  int ms;  // when the key was told
  KeyPress key;
  friend bool operator==(const Taken&, const Taken&) = default;
};

std::vector<Taken> readTimed(const std::vector<Arrival>& arrivals, int untilMs) {
  using std::chrono::milliseconds;
  const KeyReader::Clock::time_point zero{};
  KeyReader reader;
  std::vector<Taken> taken;
  auto takeAll = [&](KeyReader::Clock::time_point now) {
    while (const auto d = reader.next(now)) {
      if (d->kind == InputKind::Key) {
        taken.push_back(
            {static_cast<int>(std::chrono::duration_cast<milliseconds>(now - zero).count()),
             d->key});
      }
    }
  };
  auto runUntil = [&](KeyReader::Clock::time_point until) {
    for (auto due = reader.deadline(); due && *due <= until; due = reader.deadline()) {
      takeAll(*due);
    }
  };
  for (const Arrival& a : arrivals) {
    const auto at = zero + milliseconds(a.ms);
    runUntil(at);
    reader.add(a.bytes, at);
    takeAll(at);
  }
  runUntil(zero + milliseconds(untilMs));
  return taken;
}

TEST(KeyReader, EscapeAndThenADigitTypedApart) {
  struct Case {
    const char* what;
    std::vector<Arrival> arrivals;
    std::vector<Taken> expected;
  };
  const KeyPress esc = chr(27);
  // clang-format off
  const std::vector<Case> cases = {
      {"Esc, then 6 0.3 s later (as recorded in every terminal)",
       {{0, "\x1b"}, {300, "6"}}, {{300, ext(scan::F6)}}},
      {"Esc, then 0 just within the second", {{0, "\x1b"}, {990, "0"}}, {{990, ext(scan::F10)}}},
      {"Esc, then 1", {{0, "\x1b"}, {40, "1"}}, {{40, ext(scan::F1)}}},
      {"Esc alone: the Escape key once the second has passed, not before",
       {{0, "\x1b"}}, {{1000, esc}}},
      {"Esc, then 6 too late: Escape and 6", {{0, "\x1b"}, {1200, "6"}},
       {{1000, esc}, {1200, chr('6')}}},
      {"Esc, then a letter: Escape and the letter at once", {{0, "\x1b"}, {300, "x"}},
       {{300, esc}, {300, chr('x')}}},
      {"Esc, then [ typed: no sequence", {{0, "\x1b"}, {300, "["}},
       {{300, esc}, {300, chr('[')}}},
      {"Esc, then the Up key", {{0, "\x1b"}, {300, "\x1b[A"}}, {{300, esc}, {300, ext(scan::Up)}}},
      {"Esc twice, then 5: Escape and F5", {{0, "\x1b"}, {200, "\x1b"}, {400, "5"}},
       {{200, esc}, {400, ext(scan::F5)}}},
      {"Alt+6: both bytes at once", {{0, "\x1b" "6"}}, {{0, ext(scan::F6)}}},
      {"a sequence cut by the line", {{0, "\x1b"}, {5, "O"}, {10, "P"}}, {{10, ext(scan::F1)}}},
      {"a sequence cut short: Escape after the short wait", {{0, "\x1b["}},
       {{25, esc}, {25, chr('[')}}},
      {"an unfinished sequence is dropped", {{0, "\x1b[1;5"}, {100, "z"}}, {{100, chr('z')}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(readTimed(c.arrivals, 3000), c.expected) << c.what;
  }
}

TEST(KeyReader, AnEscapeTakenOutWithATerminalAnswerLeavesNoEscapeBehind) {
  using std::chrono::milliseconds;
  const KeyReader::Clock::time_point zero{};
  for (const char* after : {"x", "\x1b[A"}) {
    KeyReader reader;
    reader.add("\x1b", zero);  // the first byte of an answer, the rest late
    EXPECT_FALSE(reader.next(zero + milliseconds(30)));
    reader.add("[?62;4c", zero + milliseconds(40));
    reader.bytes().clear();  // the host takes the answer out
    reader.add(after, zero + milliseconds(100));
    const auto d = reader.next(zero + milliseconds(100));
    ASSERT_TRUE(d) << printable(after);
    EXPECT_EQ(d->key, std::string_view(after) == "x" ? chr('x') : ext(scan::Up))
        << printable(after);
    EXPECT_TRUE(reader.empty());
  }
}

TEST(KeyReader, NothingToWaitForWithNothingPending) {
  KeyReader reader;
  EXPECT_FALSE(reader.deadline());
  reader.add("a", {});
  ASSERT_TRUE(reader.next({}));
  EXPECT_FALSE(reader.next({}));
  EXPECT_FALSE(reader.deadline());  // every key told: the host may block without a timeout
  EXPECT_TRUE(reader.empty());
}

}  // namespace
}  // namespace hestiva::terminal
