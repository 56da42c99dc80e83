/*
 * Turns a terminal name into its two keypad strings by finding and parsing a compiled terminfo
 * entry. The name is checked first, then joined with folders from the environment into candidate
 * paths, and the first file that opens is read whole and parsed. The parser walks from the
 * header's sizes to the offset table and from there into the string table. Nothing is kept between
 * calls, and a failure on the way ends in two empty strings.
 */
#include "hosts/terminal/keypad.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace hestiva::terminal {
namespace {

constexpr int kLegacyMagic = 0432;  // numbers of 16 bits
constexpr int kWideMagic = 01036;   // numbers of 32 bits
// The places of the two strings in the standard order of terminfo's string capabilities.
constexpr std::size_t kRmkx = 88;
constexpr std::size_t kSmkx = 89;
// An entry is at most a few kilobytes; a longer file, or a longer string, is no entry of ours.
constexpr std::size_t kLongestEntry = 1 << 16;
constexpr std::size_t kLongestString = 32;

// Builds the number low byte first, whatever the host's byte order; the unsigned casts keep bytes
// from 0x80 up from being sign-extended. FE FF gives 65534, then -2. The caller must make sure
// that at + 1 lies inside bytes.
int shortAt(std::string_view bytes, std::size_t at) {
  const auto low = static_cast<unsigned char>(bytes[at]);
  const auto high = static_cast<unsigned char>(bytes[at + 1]);
  const int value = low | (high << 8);
  return value >= 0x8000 ? value - 0x10000 : value;  // -1: absent, -2: cancelled
}

// A string of the table without its delay marks ("$<" digits, "*" or "/", ">").
std::optional<std::string> tableString(std::string_view table, int offset) {
  // An absent or cancelled string is a valid answer, so it is empty and not nullopt, which would
  // reject the whole entry.
  if (offset < 0) return std::string();
  if (static_cast<std::size_t>(offset) >= table.size()) return std::nullopt;
  const std::string_view rest = table.substr(static_cast<std::size_t>(offset));
  const std::size_t end = rest.find('\0');
  // The string must end inside the table. Its length is measured with the delay marks still in it.
  if (end == std::string_view::npos || end > kLongestString) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < end; ++i) {
    if (rest[i] == '$' && i + 1 < end && rest[i + 1] == '<') {
      // The search can run past this string into the next ones, so a ">" counts only before end;
      // without one the "$" is kept as an ordinary character. In "ESC = $<5>" the mark starts at 2
      // and closes at 5, which leaves "ESC =".
      const std::size_t close = rest.find('>', i);
      if (close != std::string_view::npos && close < end) {
        i = close;
        continue;
      }
    }
    out += rest[i];
  }
  return out;
}

bool plainName(std::string_view term) {
  if (term.empty() || term.size() > 128 || term.front() == '.') return false;
  for (const char ch : term) {
    // The cast lets bytes above 0x7f pass: as negative chars they would count as control
    // characters.
    if (ch == '/' || static_cast<unsigned char>(ch) < 0x21 || ch == 0x7f) return false;
  }
  return true;
}

// getenv gives null for an unset variable, and a std::string must not be built from null.
std::string text(const char* value) {
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::optional<KeypadStrings> keypadStringsOf(std::string_view entry) {
  constexpr std::size_t kHeader = 12;
  if (entry.size() < kHeader) return std::nullopt;
  const int magic = shortAt(entry, 0);
  if (magic != kLegacyMagic && magic != kWideMagic) return std::nullopt;
  const int namesSize = shortAt(entry, 2);
  const int booleans = shortAt(entry, 4);
  const int numbers = shortAt(entry, 6);
  const int strings = shortAt(entry, 8);
  const int tableSize = shortAt(entry, 10);
  // Tested before the casts below, where a negative size would become a huge unsigned one.
  if (namesSize < 0 || booleans < 0 || numbers < 0 || strings < 0 || tableSize < 0) {
    return std::nullopt;
  }
  std::size_t at =
      kHeader + static_cast<std::size_t>(namesSize) + static_cast<std::size_t>(booleans);
  // With 19 bytes of names and 38 booleans, 12 + 19 + 38 = 69 becomes 70; 15 short numbers then
  // put the offsets at 100.
  if (at % 2 != 0) ++at;  // the numbers start on an even byte
  at += static_cast<std::size_t>(numbers) * (magic == kWideMagic ? 4 : 2);
  const std::size_t offsets = at;
  const std::size_t tableStart = offsets + 2 * static_cast<std::size_t>(strings);
  // The offsets lie before the table, so this one test also covers the reads of them in the loop
  // below.
  if (tableStart + static_cast<std::size_t>(tableSize) > entry.size()) return std::nullopt;
  const std::string_view table = entry.substr(tableStart, static_cast<std::size_t>(tableSize));
  KeypadStrings out;
  for (auto [index, target] : {std::pair{kSmkx, &out.on}, std::pair{kRmkx, &out.off}}) {
    // An entry may list fewer strings than the standard order has; one past its end stays empty.
    if (index >= static_cast<std::size_t>(strings)) continue;
    auto value = tableString(table, shortAt(entry, offsets + 2 * index));
    if (!value) return std::nullopt;
    *target = *value;
  }
  return out;
}

std::vector<std::string> terminfoPaths(std::string_view term, const TerminfoPlaces& places) {
  std::vector<std::string> folders;
  if (!places.terminfo.empty()) folders.push_back(places.terminfo);
  if (!places.home.empty()) folders.push_back(places.home + "/.terminfo");
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::string_view dirs = places.terminfoDirs;
  bool systemListed = false;
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string_view folder = dirs.substr(0, colon);
    // "a::b" gives a, the system folders, then b. A trailing colon ends the loop before its empty
    // folder is seen, and the system folders then come from the fallback after the loop.
    if (folder.empty()) {
      folders.insert(folders.end(), system.begin(), system.end());
      systemListed = true;
    } else {
      folders.emplace_back(folder);
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  if (!systemListed) folders.insert(folders.end(), system.begin(), system.end());

  std::vector<std::string> paths;
  if (term.empty()) return paths;
  static constexpr char kHex[] = "0123456789abcdef";
  const auto first = static_cast<unsigned char>(term.front());
  // For "xterm" the first letter is 0x78, so each folder is tried with x/xterm and then 78/xterm.
  const std::string hex = {kHex[first >> 4], kHex[first & 15]};
  for (const std::string& folder : folders) {
    for (const std::string& letter : {std::string(1, term.front()), hex}) {
      std::string path = folder;
      path.append("/").append(letter).append("/").append(term);
      paths.push_back(std::move(path));
    }
  }
  return paths;
}

KeypadStrings keypadStringsForTerminal(const char* term) {
  const std::string name = text(term);
  // Must come before the paths are built, since the name goes into them unchanged.
  if (!plainName(name)) return {};
  const TerminfoPlaces places{text(std::getenv("TERMINFO")), text(std::getenv("HOME")),
                              text(std::getenv("TERMINFO_DIRS"))};
  for (const std::string& path : terminfoPaths(name, places)) {
    std::ifstream file(path, std::ios::binary);
    if (!file) continue;
    std::string entry;
    char buffer[4096];
    // The last, short block sets the stream's fail state but still has bytes to take, hence the
    // test of gcount.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
      entry.append(buffer, static_cast<std::size_t>(file.gcount()));
      // Stops early, so a huge file costs at most the limit plus one buffer of memory.
      if (entry.size() > kLongestEntry) break;
    }
    if (entry.size() > kLongestEntry) return {};
    // The first entry found is the terminal's, as curses takes it; a broken one gives nothing.
    return keypadStringsOf(entry).value_or(KeypadStrings{});
  }
  return {};
}

}  // namespace hestiva::terminal
