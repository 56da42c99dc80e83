/*
 * Checks the text freeForm gives for single-precision values, directly and through the numforms
 * program. A table compares values with their exact text, and a second test expects error 6 for
 * bit patterns beyond the range. The last test writes questions to a temporary file, runs the tool
 * on it in a child process and matches the answers to the questions by position.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "console/number_forms.h"
#include "tests/support/error_of.h"
#include "tests/support/table_cases.h"

namespace hestiva::console {
namespace {

using hestiva::testing::forEachCase;

std::string describe(float v) {
  std::ostringstream s;
  s << std::setprecision(9) << v << " (bits " << std::hex << std::bit_cast<std::uint32_t>(v) << ")";
  return s.str();
}

// The text is compared whole, so it includes the blank that stands in the sign's place when there
// is no minus.
struct Case {
  float value;
  const char* text;
};

// clang-format off
const Case kCases[] = {
    // The examples of the free-form rule.
    {5.0f, " 5"},
    {-1.5f, "-1.5"},
    {0.5f, " .5"},
    {1.0f / 3.0f, " .3333333"},
    {0.033333335f, " 3.333334E-02"},
    {1000000.0f, " 1000000"},
    {10000000.0f, " 1E+07"},
    {12345678.0f, " 1.234568E+07"},
    {0.0000001f, " .0000001"},
    {0.00000015f, " 1.5E-07"},
    {123.45f, " 123.45"},
    {0.0f, " 0"},
    {-0.0f, " 0"},
    {-0.5f, "-.5"},
    {9999999.0f, " 9999999"},
    {0.00000001f, " 1E-08"},
    {2.0f / 3.0f, " .6666667"},
    // Whole numbers as the program passes them.
    {-1.0f, "-1"},
    {32767.0f, " 32767"},
    {-32768.0f, "-32768"},
    {100.0f, " 100"},
    // The 8-digit step, then 7 by the eighth digit (a carry lengthens the exponent).
    {16777215.0f, " 1.677722E+07"},
    {8388607.5f, " 8388608"},
    {999999.9375f, " 999999.9"},
    {999999.96875f, " 1000000"},
    {99999992.0f, " 9.999999E+07"},
    {100000000.0f, " 1E+08"},
    {0.99999994f, " .9999999"},
    {0.1f, " .1"},
    {0.3f, " .3"},
    {9e-7f, " .0000009"},
    {0.0000012f, " .0000012"},
    {0.000001f, " .000001"},
    {0.00001234f, " 1.234E-05"},
    {0.00001f, " .00001"},
    {0.00000012f, " 1.2E-07"},
    {0.00012345678f, " 1.234568E-04"},
    {1234567.0f, " 1234567"},
    {123456.7f, " 123456.7"},
    {-0.001f, "-.001"},
    {35758000.0f, " 3.5758E+07"},
    {1e38f, " 1E+38"},
    {0x1.fffffep126f, " 1.701412E+38"},
    {0x1p-126f, " 1.175494E-38"},
    {-7.25e-20f, "-7.25E-20"},
};
// clang-format on

TEST(FreeFormTest, TableOfValues) {
  forEachCase(kCases, &Case::value, [&](const Case& c) {
    EXPECT_EQ(freeForm(Single(c.value)), c.text) << describe(c.value);
  });
}

// The number's range ends below 2^127: the IEEE values from there up have no text either.
TEST(FreeFormTest, NoInfinityOrNanIsEverWritten) {
  // The patterns are the two infinities, a NaN, 2^127 with either sign, and the largest finite
  // float. 0x7f000000 is the very next float after 0x1.fffffep126f, the largest value in the table
  // above.
  for (const std::uint32_t bits :
       {0x7f800000u, 0xff800000u, 0x7fc00000u, 0x7f000000u, 0xff000000u, 0x7f7fffffu}) {
    EXPECT_EQ(errorOf([&] { (void)freeForm(Single(std::bit_cast<float>(bits))); }), 6)
        << std::hex << bits;
  }
}

// The numforms tool answers every question with exactly one line, whatever the line holds.
TEST(NumformsToolTest, AnswersOneLinePerQuestion) {
  const std::filesystem::path tool = std::filesystem::path(HESTIVA_BINARY_DIR) / "tools/numforms";
  // The skip also returns from the test, so a build without the tool does not fail here.
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "numforms is not built";
  // clang-format off
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"F 3d088889", "\" 3.333334E-02 \""},
      {"F 3D088889", "\" 3.333334E-02 \""},
      {"F 00000000", "\" 0 \""},
      {"F bf000000", "\"-.5 \""},
      {"U ######.## 40490fdb", "\"     3.14\""},
      {"U $$####,.## 42F6E979", "\"   $123.46\""},
      {"U ##.### 3f4ccccd", "\" 0.800\""},
      {"U ##.###  3f4ccccd", "\" 0.800 \""},
      {"U R=###.## 41480000", "\"R= 12.50\""},
      {"U \\  \\ 3f800000", "ERROR 13"},
      {"U no field 3f800000", "ERROR 5"},
      {"V 1.5E3", "44bb8000 \" 1500 \""},
      {"V &HFFFF", "bf800000 \"-1 \""},
      {"V 12 apples", "41400000 \" 12 \""},
      {"V ", "00000000 \" 0 \""},
      {"V 1E39", "ERROR 6"},
      {"F 7f800000", "ERROR 6"},
      {"F 7effffff", "\" 1.701412E+38 \""},
      {"F 7f000000", "ERROR 6"},
      {"U ##.## ff7fffff", "ERROR 6"},
      {"F xyz", "ERROR 5"},
      {"F 123456789", "ERROR 5"},
      {"F", "ERROR 5"},
      {"Q 1", "ERROR 5"},
      {"", "ERROR 5"},
  };
  // clang-format on
  const auto dir = std::filesystem::temp_directory_path();
  // The process id keeps test processes running at the same time from overwriting each other's
  // input.
  const auto input = dir / ("numforms_in_" + std::to_string(::getpid()));
  {
    // The inner block closes the stream, so the questions are flushed to the file before the tool
    // starts.
    std::ofstream out(input, std::ios::binary);
    for (const auto& c : cases) out << c.first << "\n";
  }
  const std::string command = tool.string() + " < " + input.string();
  // popen hands the command to a shell, which carries out the input redirection.
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  // Reads until the tool closes its output. The count n is needed because fread does not end the
  // buffer with a null.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  // pclose waits for the tool to end; status 0 is expected even though some answers are ERROR
  // lines.
  EXPECT_EQ(::pclose(pipe), 0);
  std::filesystem::remove(input);

  std::istringstream lines(output);
  std::string line;
  forEachCase(
      cases, [](const auto& c) { return c.first; },
      [&](const auto& c) {
        // Each case takes one line, so a missing or extra answer would shift all later
        // comparisons.
        ASSERT_TRUE(std::getline(lines, line)) << c.first;
        // For "F 3d088889" the bits are those of 0.033333335f, so the answer is the table's text
        // plus a trailing blank, in quotes.
        EXPECT_EQ(line, c.second) << "question \"" << c.first << "\"";
      });
  EXPECT_FALSE(std::getline(lines, line)) << "extra line: " << line;
}

}  // namespace
}  // namespace hestiva::console
