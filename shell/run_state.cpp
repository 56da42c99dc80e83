#include "shell/run_state.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace hestiva::shell {

namespace {

// Fills elements 1..n of a 1-based table (element 0 stays unused).
template <std::size_t M>
void fill(std::array<Single, M>& table, std::initializer_list<float> values) {
  assert(values.size() == M - 1);
  std::size_t i = 1;
  for (float v : values) table[i++] = Single(v);
}

template <std::size_t M>
void fill(std::array<std::string, M>& table, std::initializer_list<const char*> values) {
  assert(values.size() == M - 1);
  std::size_t i = 1;
  for (const char* v : values) table[i++] = v;
}

struct Material {
  const char* name;
  float rValue;
};

// clang-format off
// Building materials offered by the R-value picker; every name is 25 characters.
constexpr Material kMaterialTable[kMaterials] = {
      {" 1/4 in. Plywood         ", 0.31f},
      {" 3/8 in. Plywood         ", 0.47f},
      {" 1/2 in. Plywood         ", 0.62f},
      {" 5/8 in. Particle board  ", 0.82f},
      {" 1/2 in. Sheathing       ", 1.32f},
      {" 1 in. Softwood          ", 1.24f},
      {" 1 in. Hardwood          ", 1.0f},
      {" 3/8 in. Gypsum board    ", 0.32f},
      {" 1/2 in. Gypsum board    ", 0.45f},
      {" 1 in. Plaster           ", 0.2f},
      {" 1 in. Brick             ", 0.15f},
      {" 4 in. Concrete block    ", 0.7f},
      {" 8 in. Concrete block    ", 1.12f},
      {"12 in. Concrete block    ", 1.28f},
      {" 1 in. poured concrete   ", 0.25f},
      {" Asbestos siding shingles", 0.21f},
      {" Wooden siding shingles  ", 0.81f},
      {" Asphalt roof shingles   ", 0.44f},
      {" Slate roof shingles     ", 0.05f},
      {" Wood roof shingles      ", 0.94f},
      {" Fiberglass batts        ", 11.0f},
      {" 6 in. Fiberglass batts  ", 19.0f},
      {" 1 in.Urea formaldehyde  ", 5.6f},
      {" 1 in. Polyurethane      ", 6.25f},
      {" 1 in. Polystrene        ", 3.57f},
      {" Inside vertical air film", 0.68f},
      {"Outside vertical air film", 0.17f},
      {" Inside horz. air film   ", 0.6f},
      {" Dead air space attic    ", 1.14f},
      {" 3 1/2 in. air space     ", 0.97f},
      {" Single pane glass       ", 0.9099999f},
      {" Double pane glass       ", 1.67f},
      {" Triple pane glass       ", 2.5f},
      {" Storm wind.  4 in. space", 1.78f},
      {" 1 1/4 in. wooden door   ", 1.56f},
      {" 1 3/4 in. insul. door   ", 1.69f},
};
// clang-format on

// 2. Results and the investment defaults.
void setResultsAndInvestmentDefaults(RunState& s) {
  s.hotWaterAnnualEnergy = 0;
  s.hotWaterFuelCost = 0.35f;
  s.inletTemperature = 50;
  s.outletTemperature = 140;
  s.previousHeatingLoad = 0;
  s.heatingLoad = 0;
  s.previousCoolingLoad = 0;
  s.coolingLoad = 0;
  s.collectorEfficiency = 0.75f;
  s.inflationRate = 6;
  s.investmentYield = 9;
  s.fuelEscalation = 12;
  s.investmentCost = 450;
  s.heatingSavings = 8;
  s.heatingCost = 7.5f;
  s.coolingSavings = 4;
  s.coolingCost = 6;
}

// 3 to 6. Names, labels, unit factors, ordinal words, month names and the fuel table.
void setNamesUnitsAndFuels(RunState& s) {
  // clang-format off
  fill(s.unitSystemName, {"American.", "Metric.  "});
  fill(s.loadFactorLabel, {"Heating degree-days", "Cooling degree-days", "Air changes per hour", "Fan capacity (CFM)", "Fan run time per day", "Building volume ft^3"});
  s.airInfiltrationLabel = "Air infiltration";
  s.forcedVentilationLabel = "Forced ventilation";

  // Unit factors: American units per shown unit.
  fill(s.areaFactor, {1.0f, 10.76426f});
  fill(s.lengthFactor, {1.0f, 3.2787f});
  fill(s.volumeFactor, {1.0f, 0.26385f});
  fill(s.volumeUnitName, {" gallons", " liters"});

  fill(s.ordinalWord, {"first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "nineth", "tenth"});
  fill(s.monthName, {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"});

  // Fuels: electricity, oil, gas, propane.
  fill(s.fuelPerThousandBtu, {0.293f, 0.01f, 0.013f, 0.015f});
  fill(s.fuelCostUnit, {"$/kwh", "$/gal", "$/100 ft^3", "$/gal"});
  fill(s.fuelPerMillionBtu, {293.08322f, 7.142857f, 1000.0f, 10.0f});
  // clang-format on
}

// 7 to 9. The built-in tables, the print templates and the materials table.
void setTablesAndTemplates(RunState& s) {
  // clang-format off
  fill(s.gallonsPerUse, {15.0f, 25.0f, 15.0f, 15.0f, 4.0f, 2.0f, 3.0f});
  fill(s.monthMidDay, {21.0f, 52.0f, 80.0f, 111.0f, 141.0f, 172.0f, 202.0f, 233.0f, 264.0f, 294.0f, 325.0f, 355.0f});
  fill(s.weeklyUses, {21.0f, 3.0f, 7.0f, 9.0f, 2.0f, 14.0f, 2.0f, 50.0f});
  s.latitude = 39;
  s.tilt = 30;
  s.azimuth = 10;
  fill(s.loadFactor, {2233.0f, 1657.0f, 1.0f, 0.0f, 0.0f, 12000.0f});
  fill(s.sunnyDays, {25.0f, 25.0f, 25.0f, 25.0f, 25.0f, 25.0f, 25.0f, 25.0f, 25.0f, 25.0f, 25.0f, 25.0f});

  // The print templates (a text field of n characters is a backslash, n - 2 spaces and a
  // backslash).
  s.promptTemplate = R"(\                                \ [ ######.## ] )";
  s.blankLine = std::string(68, ' ');
  s.surfaceRowTemplate = R"(\                     \  #######.##   ###.##     #####.##     ##.##)";
  s.airRowTemplate = R"(\                     \    ##.##    #######.#    #####.##     ##.##)";
  s.investmentRowTemplate = R"(##           ########.##         ########.##             ########.##)";
  s.elementListTemplate = R"(\\##\\ \                     \  \      \#######.##    \      \#######.##)";
  // clang-format on

  // The materials table, row 1 to row 36.
  for (std::size_t i = 1; i <= kMaterials; ++i) {
    s.materialName[i] = kMaterialTable[i - 1].name;
    s.materialRValue[i] = Single(kMaterialTable[i - 1].rValue);
  }
}

}  // namespace

void initializeRunState(RunState& s) {
  // Every field not named below keeps its start-up value of the record (0 or empty); a fresh
  // record is taken so that a second call starts from the same values as the first.
  s = RunState{};
  // 1. The flag constants are compile-time constants (TRUE_FLAG 1, FALSE_FLAG 0).
  setResultsAndInvestmentDefaults(s);
  setNamesUnitsAndFuels(s);
  setTablesAndTemplates(s);
  // dataFileName, unitSystem and pendingOption get their values later in start-up.
}

std::string lowerInitial(const std::string& text) {
  // Every caller passes at least one character; an empty text gives an empty one rather than
  // reading past it.
  if (text.empty()) return std::string();
  const auto code = static_cast<unsigned char>(text[0]);
  return std::string(1, static_cast<char>(code | 32u));
}

Single toCelsius(Single f) {
  return f * Single(0.555f) + Single(-17.76f);
}

Single toFahrenheit(Single t) {
  return t * Single(1.8f) + Single(32);
}

std::size_t tableIndex(Single index, std::size_t size) {
  const int i = console::roundToInt(index);
  if (i < 0 || static_cast<std::size_t>(i) > size) throw console::BasicError{9};
  return static_cast<std::size_t>(i);
}

}  // namespace hestiva::shell
