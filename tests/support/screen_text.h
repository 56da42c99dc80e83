#pragma once
// Reading a recorded screen as text, the one set of row helpers every test uses.
//
//   row(screen, r)          row r (1-25) of the page shown, code-page-437 bytes, the whole width
//   pageRow(screen, p, r)   row r of text page p, whatever page is shown
//   trimmedRow(screen, r)   row r without its trailing blanks
//   findRow(screen, start)  the first row that begins with the text, 0 if none
//   attr(screen, r, c)      the attribute of a cell of the page shown
//   padded(text, width)     text filled with blanks to a whole row (80 unless told)
//   rowWith({{c, t}, ...})  an 80-column row of blanks with each text t from its column c
//   upTo(text, column)      text filled with blanks so that the next item starts at column
//   spaces(n), trimmed(t)   n blanks; t without its trailing blanks
//   promptRow(q, value)     a question as the prompt template writes it: the text in 34
//                           columns, then the value right-aligned in 9 between "[ " and " ]"
//   screenText(screen)      the whole screen in the form the golden cases keep (see
//                           tests/golden/README.md): its rows in UTF-8, then mode, pages and
//                           cursor, then every run of cells whose attribute is not 7
//   plainPbm(screen)        the pixels of a graphics screen as a plain PBM image
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace hestiva::testing {

std::string row(const console::Screen& screen, int r);
std::string pageRow(const console::Screen& screen, int page, int r);
std::string trimmedRow(const console::Screen& screen, int r);
int findRow(const console::Screen& screen, std::string_view start);
std::uint8_t attr(const console::Screen& screen, int r, int c);

std::string padded(std::string text, int width = 80);
std::string rowWith(const std::map<int, std::string>& texts);
std::string upTo(std::string text, int column);
std::string spaces(std::size_t n);
std::string trimmed(std::string text);
std::string promptRow(std::string_view question, std::string_view value);

std::string screenText(const console::Screen& screen);
std::string plainPbm(const console::Screen& screen);

}  // namespace hestiva::testing
