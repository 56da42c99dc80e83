/*
 * Checks the mapping between code-page-437 bytes and Unicode in both directions, then the UTF-8
 * encoding of characters, in three tests that share no state.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include "tests/support/table_cases.h"

namespace hestiva::console {
namespace {

using hestiva::testing::forEachCase;

TEST(Cp437, SymbolsTheScreensUse) {
  struct Case {
    std::uint8_t code;
    char32_t unicode;
  };
  // The bar chart's blocks and shades, the setup frame's double and single lines.
  const Case cases[] = {{'A', U'A'},      {176, U'\u2591'}, {177, U'\u2592'}, {178, U'\u2593'},
                        {219, U'\u2588'}, {201, U'\u2554'}, {187, U'\u2557'}, {200, U'\u255A'},
                        {188, U'\u255D'}, {205, U'\u2550'}, {186, U'\u2551'}, {196, U'\u2500'},
                        {179, U'\u2502'}, {218, U'\u250C'}, {217, U'\u2518'}, {1, U'\u263A'},
                        {127, U'\u2302'}, {255, U'\u00A0'}, {0, U' '}};
  // The code is widened to int because a std::uint8_t would stream as a character.
  forEachCase(
      cases, [](const auto& c) { return int{c.code}; },
      [&](const auto& c) { EXPECT_EQ(cp437ToUnicode(c.code), c.unicode) << int{c.code}; });
}

TEST(Cp437, EveryCodeAboveZeroRoundTrips) {
  // Code 0 stays out because it maps to a space, which belongs to code 32. The counter is an int,
  // as a std::uint8_t would wrap at 255.
  for (int code = 1; code < 256; ++code) {
    auto back = unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  EXPECT_FALSE(unicodeToCp437(U'\u20AC').has_value());
}

TEST(Utf8, Encoding) {
  std::string out;
  // The characters cover every UTF-8 length, from one byte for A to four for U+1F600.
  for (char32_t c : {U'A', U'\u00E9', U'\u2554', U'\u28FF', U'\U0001F600'}) appendUtf8(out, c);
  EXPECT_EQ(out, "A\xc3\xa9\xe2\x95\x94\xe2\xa3\xbf\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace hestiva::console
