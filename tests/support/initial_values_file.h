#pragma once
// The initial-values file INITVAL.DFV as the tests need it: the exact bytes that setup writes
// when every default is accepted, with a colour adapter (record 1 = 0) or a monochrome one
// (record 1 = 1), and a variant with some records replaced.
#include <map>
#include <string>
#include <vector>

namespace hestiva::testing {

// The 29 lines without their line ends, as setup writes them with every default.
inline const std::vector<std::string>& defaultInitialValueLines() {
  // clang-format off
  static const std::vector<std::string> lines = {
    " 0                 '0=GRAPHICS or 1=MONOCHROME",
    " 2233              'HEATING DEGREE-DAYS",
    " 1657              'COOLING DEGREE-DAYS",
    " 25                'Jan. sunny days",
    " 25                'Feb. sunny days",
    " 25                'Mar. sunny days",
    " 25                'Apr. sunny days",
    " 25                'May  sunny days",
    " 25                'Jun. sunny days",
    " 25                'Jul. sunny days",
    " 25                'Aug. sunny days",
    " 25                'Sep. sunny days",
    " 25                'Oct. sunny days",
    " 25                'Nov. sunny days",
    " 25                'Dec. sunny days",
    " 39                'Latitude of your location",
    " 104.5             'Longitude of your location",
    " 15                'Gal./bath or shower",
    " 25                'Gal./laundry(hot)",
    " 15                'Gal./laundry(warm)",
    " 15                'Gal./dishwasher",
    " 4                 'Gal./washing dishes",
    " 2                 'Gal./h & f washing",
    " 3                 'Gal./food prep.",
    " 6                 'Annual inflation rate",
    " 9                 'Average investment return",
    " 11                'Annual fuel escalation rate",
    " 7.5               'Cost of heating",
    " 6                 'Cost of cooling",
  };
  // clang-format on
  return lines;
}

// Lines joined with CR LF, and the end-of-file byte 26 that closing the file writes.
inline std::string initialValuesFile(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  bytes += '\x1A';
  return bytes;
}

// The file setup writes with every default; record 1 is 1 for a monochrome adapter.
inline std::string defaultInitialValues(bool monochrome = false) {
  std::vector<std::string> lines = defaultInitialValueLines();
  if (monochrome) lines[0] = " 1                 '0=GRAPHICS or 1=MONOCHROME";
  return initialValuesFile(lines);
}

// The default file with some lines (1-based record numbers) replaced as given.
inline std::string initialValuesWith(const std::map<int, std::string>& replaced) {
  std::vector<std::string> lines = defaultInitialValueLines();
  for (const auto& [record, line] : replaced) lines.at(static_cast<std::size_t>(record - 1)) = line;
  return initialValuesFile(lines);
}

}  // namespace hestiva::testing
