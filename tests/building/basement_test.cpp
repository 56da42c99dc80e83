// The ground heat-loss tables, the bands and classes with their edges, and the two models'
// results from the figures the program is known to give.
#include "building/basement.h"

#include <gtest/gtest.h>

#include "console/basic_error.h"
#include "console/number_forms.h"
#include "shell/run_state.h"
#include "tests/support/error_of.h"
#include "tests/support/table_cases.h"

namespace hestiva::building {
namespace {

using console::Single;
using hestiva::testing::forEachCase;

class BasementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::initializeRunState(st);
    basementTables(st);
  }
  // The wall model's inputs as the questions leave them (depth already capped at 7).
  void wall(float width, float length, float depth, float insulation, float rValue) {
    st.wallWidth = width;
    st.wallLength = length;
    st.wallDepth = depth > 7.0f ? 7.0f : depth;
    st.belowGradeWallArea = (st.wallWidth + st.wallLength) * Single(2) * st.wallDepth;
    st.insulationDepth = insulation;
    st.insulationRValue = rValue;
    computeBelowGradeWall(st);
  }
  shell::RunState st;
};

TEST_F(BasementTest, TablesHoldTheGroundCoefficients) {
  EXPECT_EQ(st.floorLossTable[1][1], Single(0.032f));
  EXPECT_EQ(st.floorLossTable[2][2], Single(0.027f));
  EXPECT_EQ(st.floorLossTable[3][4], Single(0.021f));
  EXPECT_EQ(st.floorLossTable[4][4], Single(0.020f));
  EXPECT_EQ(st.wallLossTable[1][1], Single(0.410f));
  EXPECT_EQ(st.wallLossTable[4][4], Single(0.048f));
  EXPECT_EQ(st.wallLossTable[7][1], Single(0.069f));
  EXPECT_EQ(st.wallLossTable[7][4], Single(0.037f));
  Single classOne = 0;
  for (std::size_t row = 1; row <= 7; ++row) classOne = classOne + st.wallLossTable[row][1];
  EXPECT_EQ(console::freeForm(classOne), " 1.15");
}

TEST_F(BasementTest, BandEdgesBelongToTheUpperBand) {
  struct Case {
    float value;
    int width, depth, insulation;
  };
  // clang-format off
  const Case cases[] = {
      {0.0f, 1, 1, 1},     {2.07f, 1, 1, 1},    {2.08f, 1, 1, 2},  {5.49f, 1, 1, 2},
      {5.5f, 1, 2, 2},     {6.25f, 1, 2, 3},    {6.5f, 1, 3, 3},   {7.5f, 1, 4, 3},
      {10.46f, 1, 4, 4},   {21.99f, 1, 4, 4},   {22.0f, 2, 4, 4},  {25.99f, 2, 4, 4},
      {26.0f, 3, 4, 4},    {29.99f, 3, 4, 4},   {30.0f, 4, 4, 4},  {100.0f, 4, 4, 4},
  };
  // clang-format on
  forEachCase(
      cases, [](const Case& c) { return c.value; },
      [&](const Case& c) {
        EXPECT_EQ(widthBand(c.value), c.width);
        EXPECT_EQ(depthBand(c.value), c.depth);
        EXPECT_EQ(insulationClass(c.value), c.insulation);
      });
}

TEST_F(BasementTest, FloorOf24By30Feet6FeetDeep) {
  st.basementWidth = 24;
  st.basementLength = 30;
  st.basementDepth = 6;
  computeBasementFloor(st);
  EXPECT_EQ(st.basementFloorArea, Single(720));
  EXPECT_EQ(st.basementFloorRValue, Single(1) / Single(0.027f));
  EXPECT_EQ(console::freeForm(st.basementFloorRValue), " 37.03704");
}

TEST_F(BasementTest, MetricDepthOf2MetresIsDepthBand3) {
  st.basementWidth = 24;
  st.basementLength = 30;
  st.basementDepth = Single(2) * st.lengthFactor[2];
  EXPECT_EQ(console::freeForm(st.basementDepth), " 6.5574");
  computeBasementFloor(st);
  EXPECT_EQ(st.basementFloorRValue, Single(1) / Single(0.026f));
}

TEST_F(BasementTest, WallModelFigures) {
  struct Case {
    const char* what;
    float depth, insulation, rValue;
    const char* rText;  // the R-value to three decimals
    float insulationAfter;
  };
  // clang-format off
  const Case cases[] = {
      // 0.067 + 0.059 + 0.053 + 0.048 (class 4) + 0.096 + 0.079 + 0.069 (class 1) = 0.471
      {"8 ft capped to 7, 4 ft of R 11", 8.0f, 4.0f, 11.0f, " 14.862", 4.0f},
      // the whole class-1 column, 1.150
      {"0.4 ft counts as none", 7.0f, 0.4f, 11.0f, "  6.087", 0.0f},
      // insulation cut to the wall: every row from class 4 (0.348)
      {"insulation deeper than the wall", 7.0f, 9.0f, 11.0f, " 20.115", 7.0f},
  };
  // clang-format on
  forEachCase(
      cases, [](const Case& c) { return c.what; },
      [&](const Case& c) {
        wall(24, 30, c.depth, c.insulation, c.rValue);
        const console::Item r[] = {st.belowGradeWallRValue};
        EXPECT_EQ(console::formatTemplate("###.###", r), c.rText);
        EXPECT_EQ(st.insulationDepth, Single(c.insulationAfter));
      });
  EXPECT_EQ(st.belowGradeWallArea, Single(756));
  wall(24, 30, 8, 4, 11);
  EXPECT_EQ(console::freeForm(st.belowGradeWallRValue), " 14.862");
}

TEST_F(BasementTest, FractionalInsulationDepthCountsRow3InNeitherLoop) {
  // 2.5 ft of R 11 on a 7 ft wall: class-4 rows 1 and 2, then x = 3.5, 4.5, 5.5, 6.5 round up
  // to class-1 rows 4 to 7; row 3 is skipped.
  wall(24, 30, 7, 2.5f, 11);
  Single sum = st.wallLossTable[1][4] + st.wallLossTable[2][4];
  for (std::size_t row = 4; row <= 7; ++row) sum = sum + st.wallLossTable[row][1];
  EXPECT_EQ(st.belowGradeWallRValue, st.belowGradeWallArea / (Single(108) * sum));
  EXPECT_EQ(st.insulationDepth, Single(2.5f));
}

TEST_F(BasementTest, SameAnswersTwiceGiveTheSameRValue) {
  wall(24, 30, 8, 4, 11);
  const Single first = st.belowGradeWallRValue;
  wall(24, 30, 8, 4, 11);
  EXPECT_EQ(st.belowGradeWallRValue, first);
}

TEST_F(BasementTest, WallWithNoCountedFootIsDivisionByZero) {
  st.belowGradeWallRValue = 3;
  ASSERT_EQ(console::errorOf([&] { wall(24, 30, 0.5f, 0, 0); }), 11);
  EXPECT_EQ(st.belowGradeWallRValue, Single(3));  // keeps its previous value
  EXPECT_EQ(st.belowGradeWallArea, Single(54));   // set before the failing step
}

}  // namespace
}  // namespace hestiva::building
