/*
 * Looks up the fixed message for a run-time error number in one constant table; writeStopText
 * prints the result.
 */
#include "console/basic_error.h"

#include <array>
#include <utility>

namespace hestiva::console {

namespace {

// clang-format off
constexpr std::array<std::pair<int, std::string_view>, 21> kErrorTexts{{
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {52, "Bad file number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O Error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device Unavailable"},
    {70, "Disk Write Protect"},
    {71, "Disk not Ready"},
    {72, "Disk Media Error"},
}};
// clang-format on

}  // namespace

// The returned view refers to a string literal, so it stays valid for the whole run.
std::string_view errorText(int number) {
  // The numbers have gaps, so the table is searched, not indexed: 11 gives "Division by zero",
  // while 10 matches no entry and leaves the loop.
  for (const auto& [n, text] : kErrorTexts) {
    if (n == number) return text;
  }
  return "Unprintable error";
}

}  // namespace hestiva::console
