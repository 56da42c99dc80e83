// numforms: checks the text forms of numbers against reference data. Reads questions from
// standard input, one a line, and answers each with exactly one line:
//   F <hex>             the free-form text of the float with IEEE bits <hex>, as a number item
//                       writes it (trailing space included), between double quotes
//   U <template> <hex>  the text a print template writes for that one number (the template runs
//                       up to the last space of the line), between double quotes
//   V <text>            the number read from <text>: its bits as 8 hex digits, a space, and its
//                       free-form text quoted as for F
// A run-time error of the form answers "ERROR <number>"; a question that cannot be read (unknown
// letter, bad hex) answers "ERROR 5".
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "console/number_forms.h"

namespace {

namespace hc = hestiva::console;

// 1 to 8 hex digits, either case.
std::optional<float> parseHexBits(std::string_view s) {
  if (s.empty() || s.size() > 8) return std::nullopt;
  std::uint32_t bits = 0;
  for (const char c : s) {
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    bits = bits << 4 | digit;
  }
  return std::bit_cast<float>(bits);
}

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

std::string hexBits(float v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(std::bit_cast<std::uint32_t>(v)));
  return buf;
}

std::string answer(std::string_view line) {
  if (line == "V" || line == "v") line = "V ";  // the empty text
  if (line.size() < 2 || line[1] != ' ') return "ERROR 5";
  const char command = line[0];
  const std::string_view rest = line.substr(2);
  // The hex word of F and U never holds a blank, so blanks after it are dropped.
  std::string_view trimmed = rest;
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) {
    trimmed.remove_suffix(1);
  }
  try {
    if (command == 'F' || command == 'f') {
      const auto v = parseHexBits(trimmed);
      if (!v) return "ERROR 5";
      return quoted(hc::freeForm(hc::Single(*v)) + " ");
    }
    if (command == 'U' || command == 'u') {
      const auto space = trimmed.rfind(' ');
      if (space == std::string_view::npos) return "ERROR 5";
      const auto v = parseHexBits(trimmed.substr(space + 1));
      if (!v) return "ERROR 5";
      const hc::Item items[] = {hc::Single(*v)};
      return quoted(hc::formatTemplate(trimmed.substr(0, space), items));
    }
    if (command == 'V' || command == 'v') {
      const hc::Single v = hc::parseNumber(rest);
      return hexBits(v.value()) + " " + quoted(hc::freeForm(v) + " ");
    }
  } catch (const hc::BasicError& e) {
    return "ERROR " + std::to_string(e.number);
  }
  return "ERROR 5";
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << answer(line) << '\n' << std::flush;
  }
  return 0;
}
