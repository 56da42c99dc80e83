#pragma once
// Main option 3, the heat loss of a building: the new-run dialogue that describes a building
// surface by surface, the yearly heating and cooling calculation, its report and the pie chart
// offer. The building description stays in the run state for the whole run.
#include "console/single.h"
#include "shell/run_state.h"
#include "shell/session.h"

namespace hestiva::building {

// Option 3: the element editor's menu when a building is described (runTitle not empty),
// otherwise the new-run dialogue. Returns to the main menu.
void buildingLoadOption(shell::Session& s);

// Asks the title, the six load factors, the two basement questions and the surfaces, places the
// basement entries after the user's surfaces and goes on with the calculation.
void newRunDialogue(shell::Session& s);

// Computes every surface's loss coefficient and the air exchange, writes the report, hands the
// yearly loads on (heatingLoad, coolingLoad and their previous values) and offers the chart.
void calculateBuildingLoad(shell::Session& s);

// The values of one calculation, in the order they are computed (single precision throughout).
struct BuildingLoad {
  console::Single totalSurfaceUA = 0;    // BTU/hr-deg F of the surfaces with an R-value above 0
  console::Single infiltrationLoad = 0;  // volume x air changes x 0.01776
  console::Single ventilationFlow = 0;   // the day's fan volume spread over 24 hours, ft^3/hr
  console::Single ventilationLoad = 0;
  console::Single airExchangeLoad = 0;
  console::Single totalLoad = 0;
  console::Single yearlyHeating = 0;  // million BTU
  console::Single yearlyCooling = 0;  // million BTU
};
// Sets surfaceUA of every entry 1..surfaceCount (0 for an R-value of 0 or less) and returns the
// calculation's values.
BuildingLoad computeBuildingLoad(shell::RunState& state);

// The most user surfaces a new run takes: the lists hold 25 entries, two of which are the
// basement entries.
inline constexpr int kNewRunSurfaces = 23;

}  // namespace hestiva::building
