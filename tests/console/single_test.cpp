/*
 * Checks the rules of single-precision arithmetic and the texts of the error numbers. Each
 * calculation goes through Single's operators and functions, which round to a single and then
 * either give a value or fail with an error number. errorOf turns such a failure into a number
 * that can be compared, with 0 for no failure. Values are compared as Single, or through bitsOf
 * where the exact bits matter. The cases sit close to the limits, so a change in rounding or in
 * the order of rounding and range check shows up here.
 */
#include "console/single.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "console/basic_error.h"
#include "tests/support/error_of.h"
#include "tests/support/table_cases.h"

namespace hestiva::console {
namespace {

using hestiva::testing::forEachCase;

// A float comparison holds 0.0 and -0.0 to be equal; their bits differ, so only this form can show
// that a zero has no sign.
std::uint32_t bitsOf(Single x) {
  return std::bit_cast<std::uint32_t>(x.value());
}

TEST(SingleTest, ArithmeticRoundsEachStepToSinglePrecision) {
  EXPECT_EQ(Single(1.0f) / Single(3.0f), Single(0.33333334f));
  EXPECT_EQ(Single(1.0f) / Single(30.0f), Single(0.033333335f));
  // 16777216 + 1 is not a single: the sum stays 16777216.
  EXPECT_EQ(Single(16777216.0f) + Single(1.0f), Single(16777216.0f));
  // The exact sum of the two singles is about 0.3000000045, and the nearest single to it is 0.3f.
  // The same sum in doubles would not equal 0.3.
  EXPECT_EQ(Single(0.1f) + Single(0.2f), Single(0.3f + 0.0f));
  Single x(10.0f);
  // The steps give 10 - 4 = 6, 6 x 2 = 12 and 12 / 3 = 4.
  x -= Single(4.0f);
  x *= Single(2.0f);
  x /= Single(3.0f);
  EXPECT_EQ(x, Single(4.0f));
}

// The divisor alone decides: 0 / 0 and a divisor of -0.0 give error 11 too, where plain floats
// would give a NaN or an infinity.
TEST(SingleTest, DivisionByZeroIsError11) {
  EXPECT_EQ(errorOf([] { (void)(Single(1.0f) / Single(0.0f)); }), 11);
  EXPECT_EQ(errorOf([] { (void)(Single(0.0f) / Single(0.0f)); }), 11);
  EXPECT_EQ(errorOf([] { (void)(Single(-5.0f) / Single(-0.0f)); }), 11);
  Single y(2.0f);
  EXPECT_EQ(errorOf([&] { y /= Single(0); }), 11);
}

TEST(SingleTest, ResultsReaching2To127AreError6) {
  const Single big(0x1p126f);
  const Single largest(0x1.fffffep126f);
  // The limit is 2^127, half of what a float can hold. 2^126 + 2^126 is still a finite float, so
  // the range has to be checked against the limit and not by looking for infinity.
  EXPECT_EQ(errorOf([&] { (void)(big + big); }), 6);
  EXPECT_EQ(errorOf([&] { (void)(-big - big); }), 6);
  EXPECT_EQ(errorOf([&] { (void)(big * Single(2)); }), 6);
  EXPECT_EQ(errorOf([&] { (void)(Single(1e38f) * Single(10)); }), 6);
  EXPECT_EQ(errorOf([&] { (void)(largest / Single(0.5f)); }), 6);
  // The largest single below the limit is a valid result.
  EXPECT_EQ(largest * Single(1), largest);
  EXPECT_EQ(errorOf([] { (void)Single::fromDouble(0x1p127); }), 6);
  // A double just below 2^127 that rounds up to it is out of range as well.
  EXPECT_EQ(errorOf([] { (void)Single::fromDouble(0x1.ffffffp126); }), 6);
  EXPECT_EQ(Single::fromDouble(0x1.fffffe8p126), largest);
  EXPECT_EQ(errorOf([] { (void)checkedSingle(-0x1p127f); }), 6);
}

TEST(SingleTest, ResultsBelowTheSmallestNormalReadAsZero) {
  const Single tiny = Single(1e-30f) * Single(1e-30f);
  EXPECT_EQ(bitsOf(tiny), 0u);
  // The product is far too small for a float and would become -0.0. It must read as zero without a
  // sign.
  EXPECT_EQ(bitsOf(Single(-1e-30f) * Single(1e-30f)), 0u);
  // 2^-127 still exists as a subnormal float, but results below 2^-126 are set to zero. The next
  // line shows that 2^-126 itself is kept.
  EXPECT_EQ(bitsOf(Single(0x1p-126f) / Single(2)), 0u);
  EXPECT_EQ(Single(0x1p-126f) * Single(1), Single(0x1p-126f));
}

TEST(SingleTest, FunctionsAreRoundedOnceFromDouble) {
  EXPECT_EQ(bitsOf(sqrt(Single(2))), 0x3fb504f3u);
  EXPECT_EQ(bitsOf(exp(Single(1))), 0x402df854u);
  EXPECT_EQ(sqrt(Single(0)), Single(0));
  EXPECT_EQ(sin(Single(0)), Single(0));
  EXPECT_EQ(cos(Single(0)), Single(1));
  // 1.05^10: the single nearest to the exact power of the single 1.05.
  EXPECT_EQ(bitsOf(pow(Single(1.05f), 10)), 0x3fd07f98u);
  EXPECT_EQ(pow(Single(2), -2), Single(0.25f));
  EXPECT_EQ(pow(Single(7), 0), Single(1));
  EXPECT_EQ(abs(Single(-2.5f)), Single(2.5f));
}

TEST(SingleTest, FunctionFailures) {
  EXPECT_EQ(errorOf([] { (void)sqrt(Single(-1)); }), 5);
  EXPECT_EQ(errorOf([] { (void)exp(Single(89)); }), 6);
  EXPECT_EQ(errorOf([] { (void)exp(Single(1000)); }), 6);
  // e^88 is about 1.65E+38, just under 2^127 (about 1.70E+38), while e^89 is about 4.5E+38 and
  // overflows.
  EXPECT_EQ(errorOf([] { (void)exp(Single(88)); }), 0);
  EXPECT_EQ(exp(Single(-200)), Single(0));
  EXPECT_EQ(errorOf([] { (void)pow(Single(10), 39); }), 6);
  // A negative power of zero is a division by zero, hence error 11 and not 6.
  EXPECT_EQ(errorOf([] { (void)pow(Single(0), -1); }), 11);
}

TEST(SingleTest, WholeNumbers) {
  struct Case {
    float x;
    float floorValue;
    float truncValue;
    int nearest;
  };
  // clang-format off
  const Case cases[] = {
      {2.5f, 2.0f, 2.0f, 3},
      {-2.5f, -3.0f, -2.0f, -3},
      {-0.5f, -1.0f, 0.0f, -1},
      {0.49999997f, 0.0f, 0.0f, 0},
      {1.5f, 1.0f, 1.0f, 2},
      {-7.0f, -7.0f, -7.0f, -7},
      {32767.4f, 32767.0f, 32767.0f, 32767},
      {-32768.4f, -32769.0f, -32768.0f, -32768},
  };
  // clang-format on
  forEachCase(
      cases, [](const Case& c) { return c.x; },
      [&](const Case& c) {
        // intPart rounds down and fix cuts toward zero, so they differ for negative fractions:
        // -2.5 gives -3 and -2.
        EXPECT_EQ(intPart(Single(c.x)), Single(c.floorValue));
        EXPECT_EQ(fix(Single(c.x)), Single(c.truncValue));
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. For 0.49999997, adding 0.5
        // in single precision would already give 1, yet the nearest whole number is 0.
        EXPECT_EQ(toInt16(Single(c.x)), c.nearest);
        EXPECT_EQ(roundToInt(Single(c.x)), c.nearest);
      });
}

TEST(SingleTest, WholeNumbersOutOfRangeAreError6) {
  // The range applies to the rounded number: 32767.5 becomes 32768 and fails, while 32767.4 in the
  // test above still fits.
  EXPECT_EQ(errorOf([] { (void)toInt16(Single(32767.5f)); }), 6);
  EXPECT_EQ(errorOf([] { (void)toInt16(Single(-32768.5f)); }), 6);
  EXPECT_EQ(errorOf([] { (void)toInt16(Single(1e10f)); }), 6);
  EXPECT_EQ(toInt16(Single(-32768.0f)), -32768);
  EXPECT_EQ(roundToInt(Single(1e9f)), 1000000000);
  // roundToInt has the wider range of a 32-bit integer, up to 2147483647, so 1E+09 passes and
  // 3E+09 does not.
  EXPECT_EQ(errorOf([] { (void)roundToInt(Single(3e9f)); }), 6);
  EXPECT_EQ(errorOf([] { (void)roundToInt(Single(-3e9f)); }), 6);
}

// The numbers have gaps, such as 8 and 56. Those, and numbers outside the table such as 0, 73 and
// -1, share one fallback text instead of failing.
TEST(ErrorTextTest, EveryNumberOfTheTable) {
  // clang-format off
  const std::pair<int, const char*> cases[] = {
      {5, "Illegal function call"}, {6, "Overflow"}, {7, "Out of memory"},
      {9, "Subscript out of range"}, {11, "Division by zero"}, {13, "Type mismatch"},
      {14, "Out of string space"}, {52, "Bad file number"}, {53, "File not found"},
      {54, "Bad file mode"}, {55, "File already open"}, {57, "Device I/O Error"},
      {58, "File already exists"}, {61, "Disk full"}, {62, "Input past end"},
      {64, "Bad file name"}, {67, "Too many files"}, {68, "Device Unavailable"},
      {70, "Disk Write Protect"}, {71, "Disk not Ready"}, {72, "Disk Media Error"},
      {0, "Unprintable error"}, {1, "Unprintable error"}, {8, "Unprintable error"},
      {56, "Unprintable error"}, {73, "Unprintable error"}, {255, "Unprintable error"},
      {-1, "Unprintable error"},
  };
  // clang-format on
  for (const auto& [number, text] : cases) EXPECT_EQ(errorText(number), text) << number;
}

}  // namespace
}  // namespace hestiva::console
