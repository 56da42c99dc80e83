#pragma once
// The screen's character set (code page 437) and Unicode, for hosts that present the screen
// with Unicode text or fonts and take Unicode input.
#include <cstdint>
#include <optional>
#include <string>

namespace hestiva::console {

// The Unicode character a code shows as (codes 1-31 and 127 have their own symbols; 0 is a
// blank, given as U+0020).
char32_t cp437ToUnicode(std::uint8_t code);
// The code that shows as c, if any (printable ASCII maps to itself).
std::optional<std::uint8_t> unicodeToCp437(char32_t c);
// Appends c to out in UTF-8.
void appendUtf8(std::string& out, char32_t c);

}  // namespace hestiva::console
