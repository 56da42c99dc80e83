// The R-value material picker: its screen, the highlight and the four cursor keys, the total
// built with + - * ?, "=" and what it leaves switched on or off.
#include "building/picker.h"

#include <gtest/gtest.h>

#include <string>

#include "console/basic_error.h"
#include "console/number_forms.h"
#include "shell/shell.h"
#include "tests/building/building_keys.h"
#include "tests/support/error_of.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_session.h"
#include "tests/support/table_cases.h"

namespace hestiva::building::test {
namespace {

using console::KeyState;
using console::Single;
using hestiva::testing::forEachCase;
using testing::padded;
using testing::row;

class PickerTest : public testing::SessionTest {
 protected:
  PickerTest() {
    st.surfaceName[2] = "North wall";
    st.currentSurface = 2;
  }
  // Runs the picker on the keys; true when "=" ended it.
  bool pick(std::string_view keys) { return run(pickRValue, keys); }
  // The material highlighted: the one whose first cell is bright white.
  int highlighted() const {
    int found = 0;
    for (int i = 1; i <= 36; ++i) {
      const int r = i <= 18 ? i + 1 : i - 17;
      const int c = i <= 18 ? 1 : 41;
      if (testing::attr(con.screen(), r, c) == 15) {
        EXPECT_EQ(found, 0) << "two materials highlighted";
        found = i;
      }
    }
    return found;
  }
  std::string topTotal() const { return row(1).substr(64, 8); }
};

TEST_F(PickerTest, Screen) {
  EXPECT_FALSE(pick(""));
  EXPECT_EQ(row(1),
            padded("    Surface is North wall                                       R=  0.00"));
  // clang-format off
  EXPECT_EQ(row(2),  " 1/4 in. Plywood                  0.310  Slate roof shingles              0.050 ");
  EXPECT_EQ(row(10), " 1/2 in. Gypsum board             0.450 Outside vertical air film         0.170 ");
  EXPECT_EQ(row(14), " 8 in. Concrete block             1.120  Single pane glass                0.910 ");
  EXPECT_EQ(row(19), " Asphalt roof shingles            0.440  1 3/4 in. insul. door            1.690 ");
  EXPECT_EQ(row(20), padded(""));
  EXPECT_EQ(row(22), padded("Enter + to add-up R-values             Enter - to subtract out a value"));
  EXPECT_EQ(row(23), padded("Enter * to multiply by a value         Enter ? to add in your own R-value"));
  EXPECT_EQ(row(24), padded("Enter = to accept current R-value      Use cursor keys to select choice"));
  // clang-format on
  EXPECT_EQ(highlighted(), 1);
  for (int c = 1; c <= 40; ++c) EXPECT_EQ(testing::attr(con.screen(), 2, c), 15) << c;
  EXPECT_EQ(testing::attr(con.screen(), 2, 41), 7);
}

TEST_F(PickerTest, CursorKeysMoveTheHighlight) {
  struct Case {
    const char* keys;
    int material;
  };
  // clang-format off
  const Case cases[] = {
      {"{Down}", 2},
      {"{Down*17}", 18},
      {"{Down*18}", 19},
      {"{Up}", 36},
      {"{Up}{Down}", 1},
      {"{Up}{Up}", 35},
      {"{Down*4}{Right}", 23},
      {"{Down*4}{Right}{Right}", 5},
      {"{Down*4}{Left}", 23},
      {"{Up}{Right}", 18},
      {"{Up}{Left}", 18},
  };
  // clang-format on
  forEachCase(
      cases, [](const Case& c) { return c.keys; },
      [&](const Case& c) {
        EXPECT_FALSE(pick(c.keys));
        EXPECT_EQ(highlighted(), c.material);
      });
}

TEST_F(PickerTest, EqualsAtOnceReturnsZero) {
  st.entryValue = 9;
  EXPECT_TRUE(pick("="));
  EXPECT_EQ(st.entryValue, Single(0));
  EXPECT_EQ(row(1), padded(""));
  EXPECT_EQ(row(2), padded(""));
}

TEST_F(PickerTest, PlusThenTimesTwoOnPlywood) {
  // 0.62 + 0.62 x 2.
  EXPECT_FALSE(pick("{Down}{Down}+"));
  EXPECT_EQ(topTotal(), "R=  0.62");
  EXPECT_FALSE(pick("{Down}{Down}+*"));
  EXPECT_EQ(row(1).substr(0, 42), "Enter the value to multiply R-value by  ? ");
  EXPECT_FALSE(pick("{Down}{Down}+*2{Enter}"));
  EXPECT_EQ(row(1),
            padded("    Surface is North wall                                       R=  1.86"));
  EXPECT_TRUE(pick("{Down}{Down}+*2{Enter}="));
  EXPECT_EQ(console::freeForm(st.entryValue), " 1.86");
}

TEST_F(PickerTest, OwnValueAndSubtraction) {
  EXPECT_FALSE(pick("?"));
  EXPECT_EQ(row(1).substr(0, 38), "Enter the R-value you want added in ? ");
  EXPECT_FALSE(pick("?3.5{Enter}"));
  EXPECT_EQ(topTotal(), "R=  3.50");
  // The 40 blanks cover the question and the first two characters of the reply; its "5" in
  // column 41 stays until something else is written there.
  EXPECT_EQ(row(1).substr(0, 45), "    Surface is North wall               5    ");
  // Subtracting material 1 (0.31) twice from nothing goes negative, and is returned so.
  EXPECT_TRUE(pick("--="));
  EXPECT_EQ(st.entryValue, Single(0) - Single(0.31f) - Single(0.31f));
}

TEST_F(PickerTest, OverflowForms) {
  EXPECT_FALSE(pick("?1000{Enter}"));
  EXPECT_EQ(row(1).substr(64, 10), "R=%1000.00");
  EXPECT_TRUE(pick("?1000{Enter}="));
  EXPECT_EQ(st.entryValue, Single(1000));
}

TEST_F(PickerTest, AnyOtherKeyBeepsAndChangesNothing) {
  EXPECT_FALSE(pick("x5{Home}"));
  EXPECT_EQ(plainBeeps(), 3u);
  EXPECT_EQ(topTotal(), "R=  0.00");
  EXPECT_EQ(highlighted(), 1);
}

TEST_F(PickerTest, NoSurfaceNamedYet) {
  st.currentSurface = 0;
  EXPECT_FALSE(pick(""));
  EXPECT_EQ(row(1).substr(0, 20), "    Surface is      ");
}

TEST_F(PickerTest, CursorKeysAreOnOnlyWhileItWaits) {
  for (const console::EventKey key : console::kCursorKeys)
    EXPECT_EQ(con.keyState(key), KeyState::Off);
  EXPECT_TRUE(pick("{Down}="));
  for (const console::EventKey key : console::kCursorKeys)
    EXPECT_EQ(con.keyState(key), KeyState::Off) << console::number(key);
  EXPECT_EQ(con.keyState(console::EventKey::F1), KeyState::On);
  EXPECT_FALSE(s.cursorDown);
  // Outside the picker a cursor key is an ordinary keystroke again.
  host.addKeys("{Down}");
  EXPECT_EQ(con.waitKey(), std::string("\0P", 2));
}

TEST_F(PickerTest, HelpKeyOpensNothingNew) {
  EXPECT_TRUE(pick("{F1}+="));
  EXPECT_EQ(plainBeeps(), 0u);
  EXPECT_EQ(st.entryValue, Single(0.31f));
  EXPECT_EQ(con.keyState(console::EventKey::F1), KeyState::On);
}

TEST_F(PickerTest, AnErrorLeavesTheKeysAsOutsideThePicker) {
  ASSERT_EQ(console::errorOf([&] { pick("?1.7E38{Enter}?1.7E38{Enter}"); }), 6);
  for (const console::EventKey key : console::kCursorKeys)
    EXPECT_EQ(con.keyState(key), KeyState::Off) << console::number(key);
  EXPECT_EQ(con.keyState(console::EventKey::F1), KeyState::On);
  EXPECT_FALSE(s.cursorUp);
}

TEST_F(PickerTest, OpenedByF1AtAnRValueQuestion) {
  // The F1 handler's showHelp runs the picker (helpContext 6) on page 1, and page 0 returns.
  st.helpContext = shell::HelpPage::RValuePicker;
  con.writeText("R-value ");
  st.entryValue = 4;
  // Enter then accepts the total the picker left as the default.
  EXPECT_TRUE(run(shell::promptValue, "{F1}{Down}{Down}+={Enter}"));
  EXPECT_EQ(st.entryValue, Single(0.62f));
  EXPECT_EQ(con.screen().visiblePage, 0);
  EXPECT_EQ(con.keyState(console::EventKey::F1), KeyState::On);
}

}  // namespace
}  // namespace hestiva::building::test
