#pragma once
// The strings that switch a terminal's keypad to application mode and back (smkx and rmkx),
// read from the terminal's compiled terminfo entry, the way every terminal program learns
// them: without linking a curses library, and right for whatever TERM names (xterm and most
// others "ESC [ ? 1 h ESC =", rxvt "ESC =" alone, the Linux console nothing). A terminal
// without an entry gets neither string; the key decoder reads the keys of both modes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hestiva::terminal {

struct KeypadStrings {
  std::string on;   // smkx
  std::string off;  // rmkx
  friend bool operator==(const KeypadStrings&, const KeypadStrings&) = default;
};

// The two strings of a compiled entry (either format: 16-bit or 32-bit numbers), without delay
// marks ("$<5>"); empty where the entry has none. nullopt when the bytes are no valid entry.
std::optional<KeypadStrings> keypadStringsOf(std::string_view entry);

// Where an entry for the terminal name is looked for, in order: $TERMINFO, ~/.terminfo, the
// folders of $TERMINFO_DIRS (an empty one standing for the system folders), then /etc/terminfo,
// /lib/terminfo, /usr/share/terminfo. Each folder holds the entry under the name's first
// letter, or that letter's code in hex.
struct TerminfoPlaces {
  std::string terminfo;      // $TERMINFO, empty when not set
  std::string home;          // $HOME, empty when not set
  std::string terminfoDirs;  // $TERMINFO_DIRS, empty when not set
};
std::vector<std::string> terminfoPaths(std::string_view term, const TerminfoPlaces& places);

// The keypad strings of the terminal named by TERM (as the environment gives it), or empty
// strings when TERM names nothing usable: no entry, an unreadable one, or a name that is no
// plain terminal name (a "/" in it, or a leading "." would reach outside the folders).
KeypadStrings keypadStringsForTerminal(const char* term);

}  // namespace hestiva::terminal
