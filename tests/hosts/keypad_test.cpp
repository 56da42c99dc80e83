/*
 * Builds compiled terminfo entries in memory and compares what the keypad code makes of them with
 * fixed strings. entry() lays out the bytes, which the first test hands straight to
 * keypadStringsOf. The second test checks only the paths and their order. The last writes an entry
 * to a temporary folder and finds it through TERMINFO, so it changes the environment of the whole
 * process until it ends.
 */
#include "hosts/terminal/keypad.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace hestiva::terminal {
namespace {

// Octal: 0432 is 0x11A, which putShort writes as the bytes 1A 01, and 01036 is 0x21E. The second
// makes entry() write each number in four bytes instead of two.
constexpr int kLegacy = 0432;
constexpr int kWide = 01036;

// Low byte first, whatever the machine's own order. -1 comes out as FF FF, the mark of an absent
// string.
void putShort(std::string& out, int value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

// A compiled entry: the names, a few booleans and numbers, and the strings given by their place
// in terminfo's order (every other string absent).
std::string entry(int magic, const std::string& names, int booleans,
                  const std::map<int, std::string>& strings, int stringCount = 100) {
  std::string table;
  std::vector<int> offsets(static_cast<std::size_t>(stringCount), -1);
  for (const auto& [index, text] : strings) {
    // The offset is the table's size before the string goes in. The map runs by index, so with 88
    // and 89 given, kOff lands at 0 and kOn at 8, after kOff's 7 bytes and its zero.
    offsets[static_cast<std::size_t>(index)] = static_cast<int>(table.size());
    table += text;
    table += '\0';
  }
  const int numbers = 3;
  std::string out;
  for (int v : {magic, static_cast<int>(names.size()) + 1, booleans, numbers, stringCount,
                static_cast<int>(table.size())}) {
    putShort(out, v);
  }
  out += names;
  out += '\0';
  out.append(static_cast<std::size_t>(booleans), '\1');
  // The numbers must start at an even offset. The header takes 12 bytes, so with "rxvt|rxvt", its
  // zero and 37 booleans the size is 59 and one byte is added.
  if (out.size() % 2 != 0) out += '\0';
  for (int i = 0; i < numbers; ++i) {
    putShort(out, 80);
    if (magic == kWide) putShort(out, 0);
  }
  for (int offset : offsets) putShort(out, offset);
  return out + table;
}

const std::string kOn = "\x1b[?1h\x1b=";
const std::string kOff = "\x1b[?1l\x1b>";

// The entry with the last byte of its string table (the end of its last string) overwritten.
std::string withoutLastEnd(std::string bytes) {
  bytes.back() = 'x';
  return bytes;
}

TEST(Keypad, StringsOfACompiledEntry) {
  struct Case {
    const char* what;
    std::string bytes;
    // nullopt means the bytes were refused; a sound entry without keypad strings gives an empty
    // KeypadStrings.
    std::optional<KeypadStrings> expected;
  };
  const std::string entryName = "xterm|xterm terminal emulator";
  // Place 89 supplies the first member of KeypadStrings and 88 the second. The entry cut to 200
  // bytes ends inside its offsets, which run from 86 to 286.
  const std::vector<Case> cases = {
      {"16-bit numbers", entry(kLegacy, entryName, 38, {{89, kOn}, {88, kOff}}),
       KeypadStrings{kOn, kOff}},
      {"32-bit numbers", entry(kWide, entryName, 38, {{89, kOn}, {88, kOff}}),
       KeypadStrings{kOn, kOff}},
      {"names and booleans of odd length: a byte of padding",
       entry(kLegacy, "rxvt|rxvt", 37, {{89, "\x1b="}, {88, "\x1b>"}}),
       KeypadStrings{"\x1b=", "\x1b>"}},
      {"delay marks dropped", entry(kLegacy, entryName, 2, {{89, "\x1b[?1h$<5>\x1b="}, {88, kOff}}),
       KeypadStrings{kOn, kOff}},
      {"no keypad strings (the Linux console)",
       entry(kLegacy, "linux|linux console", 2, {{1, "x"}}), KeypadStrings{}},
      {"fewer strings than the keypad's places", entry(kLegacy, "dumb", 2, {{1, "\a"}}, 20),
       KeypadStrings{}},
      {"not an entry", "#!/bin/sh\necho hello\n", std::nullopt},
      {"cut short", entry(kLegacy, entryName, 38, {{89, kOn}, {88, kOff}}).substr(0, 200),
       std::nullopt},
      {"a string without its end", withoutLastEnd(entry(kLegacy, entryName, 2, {{89, kOn}})),
       std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keypadStringsOf(c.bytes), c.expected) << c.what;
  }
  // A string longer than any keypad string is taken as a broken entry.
  EXPECT_EQ(keypadStringsOf(entry(kLegacy, entryName, 2, {{89, std::string(200, 'x')}})),
            std::nullopt);
}

TEST(Keypad, WhereEntriesAreLookedFor) {
  // 78 is the hex character code of x; each folder is tried with the letter first, then the code.
  const std::vector<std::string> system = {
      "/etc/terminfo/x/xterm",  "/etc/terminfo/78/xterm",      "/lib/terminfo/x/xterm",
      "/lib/terminfo/78/xterm", "/usr/share/terminfo/x/xterm", "/usr/share/terminfo/78/xterm"};
  EXPECT_EQ(terminfoPaths("xterm", {}), system);
  std::vector<std::string> all = {"/t/x/xterm",           "/t/78/xterm",
                                  "/h/.terminfo/x/xterm", "/h/.terminfo/78/xterm",
                                  "/d/x/xterm",           "/d/78/xterm"};
  all.insert(all.end(), system.begin(), system.end());
  EXPECT_EQ(terminfoPaths("xterm", {"/t", "/h", "/d"}), all);
  // An empty folder in the list stands for the system folders, at its place.
  std::vector<std::string> inside = {"/d/x/xterm", "/d/78/xterm"};
  inside.insert(inside.begin(), system.begin(), system.end());
  EXPECT_EQ(terminfoPaths("xterm", {"", "", ":/d"}), inside);
}

TEST(Keypad, TheEntryOfTheTerminalInTheEnvironment) {
  testing::TempDirectory dir;
  std::filesystem::create_directories(dir.path() / "h");
  // The unnamed stream is destroyed at the end of the statement, which closes the file before the
  // lookups below.
  std::ofstream(dir.path() / "h" / "hestiva-test", std::ios::binary)
      << entry(kLegacy, "hestiva-test", 2, {{89, kOn}, {88, kOff}});
  std::ofstream(dir.path() / "h" / "broken", std::ios::binary) << "not an entry";
  ::setenv("TERMINFO", dir.path().c_str(), 1);
  // The parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(keypadStringsForTerminal("hestiva-test"), (KeypadStrings{kOn, kOff}));
  EXPECT_EQ(keypadStringsForTerminal("broken"), KeypadStrings{});
  EXPECT_EQ(keypadStringsForTerminal("hestiva-no-such-terminal"), KeypadStrings{});
  // A name that would reach outside the folders is no terminal name.
  EXPECT_EQ(keypadStringsForTerminal("../h/hestiva-test"), KeypadStrings{});
  EXPECT_EQ(keypadStringsForTerminal("h/hestiva-test"), KeypadStrings{});
  EXPECT_EQ(keypadStringsForTerminal(""), KeypadStrings{});
  EXPECT_EQ(keypadStringsForTerminal(nullptr), KeypadStrings{});
  ::unsetenv("TERMINFO");
}

}  // namespace
}  // namespace hestiva::terminal
