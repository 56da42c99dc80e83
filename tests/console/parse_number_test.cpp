#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "console/number_forms.h"
#include "tests/support/error_of.h"
#include "tests/support/table_cases.h"

namespace hestiva::console {
namespace {

using hestiva::testing::forEachCase;

struct Case {
  const char* text;
  float value;
  bool digits;
  std::size_t end;  // just after the last character of the number
};

// clang-format off
const Case kCases[] = {
    // No digit: the value is 0.
    {"", 0.0f, false, 0},
    {"-", 0.0f, false, 1},
    {".", 0.0f, false, 1},
    {"abc", 0.0f, false, 0},
    {"   ", 0.0f, false, 0},
    {"y", 0.0f, false, 0},
    {"E5", 0.0f, false, 0},
    // Plain numbers, signs and the point.
    {"42", 42.0f, true, 2},
    {"  42  ", 42.0f, true, 4},
    {"+5", 5.0f, true, 2},
    {"-.5", -0.5f, true, 3},
    {"- 5", -5.0f, true, 3},
    {"0.1", 0.1f, true, 3},
    {"007", 7.0f, true, 3},
    {"-0", 0.0f, true, 2},
    {"1.2.3", 1.2f, true, 3},
    {"12abc", 12.0f, true, 2},
    {"3 apples", 3.0f, true, 1},
    {"12 , 5", 12.0f, true, 2},
    {"+-5", 0.0f, false, 1},
    // Blanks anywhere, also between digits.
    {"1 000", 1000.0f, true, 5},
    {"\t1\t2 . 5\n", 12.5f, true, 8},
    {"1 E 3", 1000.0f, true, 5},
    // Exponents: E or D in either case, optional sign.
    {"1e3", 1000.0f, true, 3},
    {"1E+3", 1000.0f, true, 4},
    {"1d3", 1000.0f, true, 3},
    {"1D-3", 0.001f, true, 4},
    {"2.5e", 2.5f, true, 4},
    {"2.5E-", 2.5f, true, 5},
    {"1.5E3", 1500.0f, true, 5},
    {".5e1", 5.0f, true, 4},
    {"1e-50", 0.0f, true, 5},
    {"1e-40", 0.0f, true, 5},
    {"0e999999999999", 0.0f, true, 14},
    // One type mark after the digits, accepted and ignored.
    {"12%", 12.0f, true, 3},
    {"12!x", 12.0f, true, 3},
    {"1.5#", 1.5f, true, 4},
    {"1e2#", 100.0f, true, 4},
    {"12%%", 12.0f, true, 3},
    {"%", 0.0f, false, 0},
    // Hex and octal integers: 16-bit values.
    {"&HFF", 255.0f, true, 4},
    {"&hff", 255.0f, true, 4},
    {"&H7FFF", 32767.0f, true, 6},
    {"&H8000", -32768.0f, true, 6},
    {"&HFFFF", -1.0f, true, 6},
    {"&H0000FFFF", -1.0f, true, 10},
    {"&H1G", 1.0f, true, 3},
    {"&O17", 15.0f, true, 4},
    {"&o17", 15.0f, true, 4},
    {"&17", 15.0f, true, 3},
    {"&O177777", -1.0f, true, 8},
    {"&18", 1.0f, true, 2},
    {"&H", 0.0f, false, 2},
    {"&8", 0.0f, false, 1},
    {"&", 0.0f, false, 1},
    {" &H 1 0", 16.0f, true, 7},
    // Rounded once to single precision from the decimal text: just above the midpoint of 1 and
    // the next single, which rounding through double would lose.
    {"1.0000000596046447753906250001", 0x1.000002p0f, true, 30},
    {"1.000000059604644775390625", 1.0f, true, 26},
    {"0.000012345e1", 1.2345e-4f, true, 13},
    {"123456789012345678901234567890e-28", 12.345679f, true, 34},
    // The largest single below the limit.
    {"1.7014117E38", 0x1.fffffep126f, true, 12},
    {"-1.7014117E+38", -0x1.fffffep126f, true, 14},
};
// clang-format on

TEST(ScanNumberTest, Grammar) {
  forEachCase(kCases, &Case::text, [&](const Case& c) {
    const NumberScan s = scanNumber(c.text);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.value), std::bit_cast<std::uint32_t>(c.value))
        << s.value << " wanted " << c.value;
    EXPECT_EQ(s.digits, c.digits);
    EXPECT_EQ(s.end, c.end);
    EXPECT_FALSE(s.overflow);
    EXPECT_EQ(parseNumber(c.text), Single(c.value));
  });
}

TEST(ScanNumberTest, StartsAtTheGivenIndex) {
  const NumberScan s = scanNumber("12, 34 ,x", 3);
  EXPECT_EQ(s.value, 34.0f);
  EXPECT_EQ(s.end, 6u);
  const NumberScan t = scanNumber("12, 34 ,x", 7);
  EXPECT_FALSE(t.digits);
  EXPECT_EQ(t.end, 7u);
}

TEST(ScanNumberTest, BeyondTheSingleRangeIsOverflow) {
  for (const char* text :
       {"1.7014118E38", "1E39", "-1E39", "3.4028235E38", "1e999999999999",
        "123456789012345678901234567890123456789012", "&H10000", "&O200000", "&HFFFFFFFFFFFF"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(scanNumber(text).overflow);
    EXPECT_EQ(errorOf([&] { (void)parseNumber(text); }), 6);
  }
}

TEST(ScanNumberTest, OverflowEndsAfterTheWholeNumber) {
  // The reply splitter needs to know what follows an overflowing number too.
  EXPECT_EQ(scanNumber("1E39 ,").end, 4u);
  EXPECT_EQ(scanNumber("&H12345,").end, 7u);
}

}  // namespace
}  // namespace hestiva::console
