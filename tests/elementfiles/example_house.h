#pragma once
// The example element data file: one user surface "North wall" of 320 ft^2 and R-value 11 and
// the two basement entries with area 0 and R-value 0, written with the numbers of each line at
// the columns the file layout gives (print zones from column 1: 15, 29, 43, ...).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace hestiva::testing {

// A line of the file built from texts placed at the given columns (1-based), blanks between.
inline std::string placed(std::initializer_list<std::pair<int, std::string>> items) {
  std::string line;
  for (const auto& [column, text] : items) {
    if (static_cast<int>(line.size()) > column - 1) ADD_FAILURE() << "overlap at " << column;
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    line += text;
  }
  return line + "\r\n";
}

// The file without its end-of-file byte.
inline std::string exampleHouseFile() {
  // clang-format off
  return "Example house\r\n" +
      placed({{1, "INDEX RECORD,"}, {15, " 3 "}, {29, " 0 "}, {43, " 0 "}, {57, " 12000 "}, {71, " 1 "}, {85, " 1 "}}) +
      placed({{1, "DEGREE-DAYS,"}, {15, " 2233 "}, {29, " 1657 "}}) +
      placed({{1, "\"North wall\","}, {15, " 320 "}, {29, " 11 "}}) +
      placed({{1, "\"Basement floor\","}, {29, " 0 "}, {43, " 0 "}}) +
      placed({{1, "\"Below-grade walls\","}, {29, " 0 "}, {43, " 0 "}}) +
      placed({{1, " 39 "}, {15, " 30 "}, {29, " 10 "}}) +
      " 21 \r\n 3 \r\n 7 \r\n 9 \r\n 2 \r\n 14 \r\n 2 \r\n";
  // clang-format on
}

}  // namespace hestiva::testing
