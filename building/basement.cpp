#include "building/basement.h"

#include <cstddef>

#include "building/access.h"
#include "shell/shell.h"

namespace hestiva::building {

namespace {

using console::Single;

// One question of a model: the default shown in display units, the answer held in feet.
Single askLength(shell::Session& s, std::string_view question, Single heldFeet) {
  const Single factor = s.state.lengthFactor[unitIndex(s.state)];
  s.state.entryValue = heldFeet / factor;
  shell::askValue(s, question);
  return s.state.entryValue * factor;
}

// The foot of wall that an x of the uninsulated loop stands for: x to the nearest whole
// number, halves going up.
std::size_t wallRow(Single x) {
  return tableIndex(roundHalfUp(x), 7);
}

// The band (1-4) of x, where bands 2, 3 and 4 begin at edge2, edge3 and edge4 (an edge belongs
// to the band it begins): start with 4, then 1 below edge2, 2 from edge2 to below edge3, 3 from
// edge3 to below edge4.
int bandOf(Single x, Single edge2, Single edge3, Single edge4) {
  int band = 4;
  if (x < edge2) band = 1;
  if (edge2 <= x && x < edge3) band = 2;
  if (edge3 <= x && x < edge4) band = 3;
  return band;
}

}  // namespace

void basementTables(shell::RunState& state) {
  // clang-format off
  static constexpr float kFloor[4][4] = {
      {0.032f, 0.029f, 0.026f, 0.023f},
      {0.030f, 0.027f, 0.025f, 0.022f},
      {0.029f, 0.026f, 0.023f, 0.021f},
      {0.027f, 0.024f, 0.021f, 0.020f},
  };
  static constexpr float kWall[7][4] = {
      {0.410f, 0.152f, 0.093f, 0.067f},
      {0.222f, 0.116f, 0.079f, 0.059f},
      {0.155f, 0.094f, 0.068f, 0.053f},
      {0.119f, 0.079f, 0.060f, 0.048f},
      {0.096f, 0.069f, 0.053f, 0.044f},
      {0.079f, 0.060f, 0.048f, 0.040f},
      {0.069f, 0.054f, 0.044f, 0.037f},
  };
  // clang-format on
  for (std::size_t band = 1; band <= 4; ++band) {
    for (std::size_t width = 1; width <= 4; ++width) {
      state.floorLossTable[band][width] = kFloor[band - 1][width - 1];
    }
  }
  for (std::size_t row = 1; row <= 7; ++row) {
    for (std::size_t cls = 1; cls <= 4; ++cls) {
      state.wallLossTable[row][cls] = kWall[row - 1][cls - 1];
    }
  }
}

int widthBand(Single width) {
  return bandOf(width, Single(22), Single(26), Single(30));
}

int depthBand(Single depth) {
  return bandOf(depth, Single(5.5f), Single(6.5f), Single(7.5f));
}

int insulationClass(Single rValue) {
  return bandOf(rValue, Single(2.08f), Single(6.25f), Single(10.46f));
}

void computeBasementFloor(shell::RunState& st) {
  st.basementFloorArea = st.basementWidth * st.basementLength;
  const auto width = static_cast<std::size_t>(widthBand(st.basementWidth));
  const auto depth = static_cast<std::size_t>(depthBand(st.basementDepth));
  st.basementFloorRValue = Single(1) / st.floorLossTable[depth][width];
}

void basementFloorModel(shell::Session& s) {
  shell::RunState& st = s.state;
  st.basementWidth = askLength(s, "Enter width of basement              ", st.basementWidth);
  st.basementLength = askLength(s, "Enter length of basement             ", st.basementLength);
  st.basementDepth = askLength(s, "Enter depth of basement              ", st.basementDepth);
  computeBasementFloor(st);
}

Single wallPerimeter(const shell::RunState& st) {
  return (st.wallWidth + st.wallLength) * Single(2);
}

void computeBelowGradeWall(shell::RunState& st) {
  Single coefficientSum = 0;
  if (st.insulationDepth < Single(0.5f)) {
    st.insulationDepth = 0;
  } else {
    if (st.insulationDepth > st.wallDepth) st.insulationDepth = st.wallDepth;
    const auto cls = static_cast<std::size_t>(insulationClass(st.insulationRValue));
    // The insulated feet: k = 1, 2, ... while k <= insulationDepth.
    for (int k = 1; Single(k) <= st.insulationDepth; ++k) {
      coefficientSum = coefficientSum + st.wallLossTable[tableIndex(Single(k), 7)][cls];
    }
  }
  // The uninsulated feet below, counted from insulationDepth + 1 in steps of 1 while within the
  // wall; each x stands for the foot it rounds to. A fractional insulation depth such as 2.5
  // thus counts rows 4 to 7 here after rows 1 and 2 above, and row 3 in neither loop.
  for (Single x = st.insulationDepth + Single(1); x <= st.wallDepth; x = x + Single(1)) {
    coefficientSum = coefficientSum + st.wallLossTable[wallRow(x)][1];
  }
  st.belowGradeWallRValue = st.belowGradeWallArea / (wallPerimeter(st) * coefficientSum);
}

void belowGradeWallModel(shell::Session& s) {
  shell::RunState& st = s.state;
  // The wall offers the floor model's dimensions and never writes them.
  st.wallWidth = askLength(s, "Enter width of basement              ", st.basementWidth);
  st.wallLength = askLength(s, "Enter length of basement             ", st.basementLength);
  st.wallDepth = askLength(s, "Enter depth of basement              ", st.basementDepth);
  if (st.wallDepth > Single(7)) st.wallDepth = 7;
  st.belowGradeWallArea = wallPerimeter(st) * st.wallDepth;
  st.insulationDepth = askLength(s, "Enter depth of wall insulation       ", st.insulationDepth);
  // An R-value: never converted.
  shell::askValue(s, "Enter R-value of wall insulation     ", st.insulationRValue);
  computeBelowGradeWall(st);
}

}  // namespace hestiva::building
