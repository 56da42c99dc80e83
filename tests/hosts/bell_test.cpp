// The program's tones on the terminal's one bell.
#include "hosts/terminal/bell.h"

#include <gtest/gtest.h>

namespace hestiva::terminal {
namespace {

using std::chrono::milliseconds;
using Time = Bell::Clock::time_point;

// A made-up time that the tests pass in with offsets, so none of them has to sleep.
const Time kStart{std::chrono::seconds{100}};

TEST(Bell, ATonePlayedOverAnotherWaitsItsTurnAndAShortOneJoinsIt) {
  Bell bell;
  EXPECT_TRUE(bell.tone(kStart, milliseconds{500})) << "rings at once when none sounds";
  EXPECT_FALSE(bell.tone(kStart + milliseconds{10}, milliseconds{50})) << "a short one joins";
  EXPECT_FALSE(bell.next().has_value());
  // Too long to join, so it is queued for 500 ms, when the first tone ends, and lasts until 800
  // ms.
  EXPECT_FALSE(bell.tone(kStart + milliseconds{20}, milliseconds{300}));
  ASSERT_TRUE(bell.next().has_value());
  EXPECT_EQ(*bell.next(), kStart + milliseconds{500}) << "when the first one ends";
  EXPECT_FALSE(bell.due(kStart + milliseconds{499}));
  EXPECT_TRUE(bell.due(kStart + milliseconds{500}));
  EXPECT_FALSE(bell.next().has_value());
  EXPECT_TRUE(bell.tone(kStart + milliseconds{900}, milliseconds{100})) << "silent again";
}

TEST(Bell, AtMostFourTonesWaitAndDueOnesRingAsOne) {
  Bell bell;
  bell.tone(kStart, milliseconds{200});
  // Six more while the first sounds: four get turns at 200, 400, 600 and 800 ms, the other two are
  // dropped.
  for (int i = 0; i < 6; ++i) bell.tone(kStart, milliseconds{200});
  int rings = 0;
  // Steps of one tone length meet each turn singly; going on to 2000 ms would also catch a fifth
  // or sixth.
  for (int t = 0; t <= 2000; t += 200) rings += bell.due(kStart + milliseconds{t}) ? 1 : 0;
  EXPECT_EQ(rings, 4);
  bell.tone(kStart + milliseconds{3000}, milliseconds{200});
  bell.tone(kStart + milliseconds{3000}, milliseconds{200});
  bell.tone(kStart + milliseconds{3000}, milliseconds{200});
  // Their turns were 3200 and 3400 ms; one late call uses up both.
  EXPECT_TRUE(bell.due(kStart + milliseconds{5000})) << "both due ones at once";
  EXPECT_FALSE(bell.next().has_value());
}

TEST(Bell, RefusedKeysRingAtMostEveryQuarterSecond) {
  Bell bell;
  EXPECT_TRUE(bell.refusal(kStart));
  EXPECT_FALSE(bell.refusal(kStart + milliseconds{249}));
  // The limit is inclusive: exactly 250 ms after the last ring is enough.
  EXPECT_TRUE(bell.refusal(kStart + milliseconds{250}));
}

}  // namespace
}  // namespace hestiva::terminal
