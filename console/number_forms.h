#pragma once
// The text forms of numbers: the free-form number, the print template (number_forms.cpp) and
// the number grammar (number_grammar.cpp). Pure functions; the screen and file writers of
// console.h and text_file.h use them.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "console/single.h"

namespace hestiva::console {

// An item of a print: a text or a number.
using Item = std::variant<std::string, Single>;

// The free-form text of v: sign character (space or "-") and digits, no trailing space.
// 5 -> " 5", -1.5 -> "-1.5", 0.5 -> " .5", 1e7 -> " 1E+07". Error 6 for a value outside the
// number's range (magnitude 2^127 or more, infinity, NaN); the same holds for numeric fields.
std::string freeForm(Single v);

// Formats items by a print template (text fields, numeric fields with "," "$$" ".", the "%"
// overflow forms, the template reused while items remain). Raises error 5 for a template with
// no field or a numeric field of more than 24 positions, error 13 for an item of the wrong kind,
// error 6 for a number outside the range.
std::string formatTemplate(std::string_view tmpl, std::span<const Item> items);

// Result of reading the number grammar from a text.
struct NumberScan {
  float value = 0.0f;     // rounded to single precision (0 when no digit was read)
  std::size_t end = 0;    // index just after the last character that belonged to the number
  bool digits = false;    // at least one digit was read
  bool overflow = false;  // the magnitude is beyond the single range
};
// `end` never includes blanks that follow the number, and is `start` when not even a sign or a
// point was taken (so "abc" ends at once and a reply splitter sees the letters). A number that
// overflows still ends after all its characters. &H, &O and & give 16-bit values: &HFFFF and
// &O177777 read as -1, and a value that needs more than 16 bits is an overflow. A value below
// the smallest normal single reads as 0.

// Reads the leading number of text[start..] by the number grammar: blanks (space, tab, line feed)
// skipped anywhere, sign, digits with one point, E/D exponent in either case, one type mark
// % ! #, &H hex, &O and & octal. Stops at the first character that does not fit.
NumberScan scanNumber(std::string_view text, std::size_t start = 0);

// The numeric value of a text: its leading number, 0 if none. Error 6 beyond the single range.
Single parseNumber(std::string_view text);

}  // namespace hestiva::console
