#pragma once
// The basement floor and below-grade wall models: a basement's dimensions turned into an area
// and an effective R-value, so that the two basement entries of the surface list count like any
// other surface (loss coefficient = area / R-value). Both rest on the ground heat-loss tables
// that basementTables fills once at start-up.
#include "shell/run_state.h"
#include "shell/session.h"

namespace hestiva::building {

// Fills floorLossTable (depth band, width band) and wallLossTable (foot below grade, insulation
// class) with their constant coefficients, in BTU/hr-ft^2-deg F.
void basementTables(shell::RunState& state);

// Asks width, length and depth (display units) and sets basementFloorArea and
// basementFloorRValue. Writes at the cursor; neither clears the screen nor sets helpContext.
void basementFloorModel(shell::Session& s);

// Asks width, length and depth (the floor model's values as defaults), the insulation depth and
// its R-value, and sets belowGradeWallArea and belowGradeWallRValue. A wall with no counted
// foot (or no perimeter) divides by zero: error 11, with belowGradeWallRValue unchanged.
void belowGradeWallModel(shell::Session& s);

// The floor model's results from basementWidth, basementLength and basementDepth (in feet).
void computeBasementFloor(shell::RunState& state);
// The wall model's R-value from wallWidth, wallLength, wallDepth (capped already),
// belowGradeWallArea, insulationDepth and insulationRValue; insulationDepth is cut to 0 (below
// 0.5) or to the wall depth as the model does.
void computeBelowGradeWall(shell::RunState& state);

// The band (1-4) of a basement width: below 22, 22 to below 26, 26 to below 30, 30 and more.
int widthBand(console::Single width);
// The band (1-4) of a basement depth: below 5.5, 5.5 to below 6.5, 6.5 to below 7.5, 7.5 on.
int depthBand(console::Single depth);
// The insulation class (1-4) of an R-value: below 2.08, to below 6.25, to below 10.46, above.
int insulationClass(console::Single rValue);

}  // namespace hestiva::building
