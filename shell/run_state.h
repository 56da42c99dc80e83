#pragma once
// RunState: every value that outlives a single question, for the whole run of Hestiva. One plain
// record with the program's field names; tables are 1-based (element 0 unused) so that indexes
// read as the program writes them. Start-up values come from initializeRunState().
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/single.h"
#include "shell/help_context.h"

namespace hestiva::shell {

using console::Single;

template <std::size_t N>
using Table = std::array<Single, N + 1>;  // indexes 1..N
template <std::size_t N>
using TextTable = std::array<std::string, N + 1>;
template <std::size_t R, std::size_t C>
using Grid = std::array<std::array<Single, C + 1>, R + 1>;  // (1..R, 1..C)

inline constexpr std::int16_t TRUE_FLAG = 1;
inline constexpr std::int16_t FALSE_FLAG = 0;

inline constexpr std::size_t kSurfaceSlots = 25;
inline constexpr std::size_t kMaterials = 36;
inline constexpr std::size_t kPieItems = 27;
inline constexpr std::size_t kBarItems = 12;

struct RunState {
  // --- control and interaction ---
  std::int16_t mainMenuRequested = 0;
  std::int16_t skipInputRequested = 0;
  std::int16_t monochromeDisplay = 0;
  Single unitSystem = 0;
  HelpContext helpContext = HelpPage::General;
  std::string modeTitle;
  Single pendingOption = 0;
  std::string dataFileName;
  Single cursorRow = 1;
  Single cursorColumn = 1;
  std::string editBuffer;
  Single editMaxLength = 0;
  Single entryValue = 0;
  std::string answer;

  // --- unit tables, by unitSystem ---
  TextTable<2> unitSystemName;
  Table<2> lengthFactor;
  Table<2> areaFactor;
  Table<2> volumeFactor;
  TextTable<2> volumeUnitName;

  // --- hot water ---
  Table<7> gallonsPerUse;
  Table<8> weeklyUses;
  Single inletTemperature = 0;
  Single outletTemperature = 0;
  Single hotWaterFuelCost = 0;
  Single fuelType = 0;
  Single hotWaterAnnualEnergy = 0;
  Table<4> fuelPerThousandBtu;
  TextTable<4> fuelCostUnit;
  Table<4> fuelPerMillionBtu;

  // --- solar ---
  Table<12> monthMidDay;
  Table<12> sunnyDays;
  Single latitude = 0;
  Single longitude = 0;
  Single tilt = 0;
  Single azimuth = 0;
  Table<12> dailyFlux;
  TextTable<12> monthName;

  // --- building ---
  Table<6> loadFactor;
  Single& heatingDegreeDays() { return loadFactor[1]; }
  Single& coolingDegreeDays() { return loadFactor[2]; }
  Single& airChangesPerHour() { return loadFactor[3]; }
  Single& fanCapacity() { return loadFactor[4]; }
  Single& fanMinutesPerDay() { return loadFactor[5]; }
  Single& buildingVolume() { return loadFactor[6]; }
  TextTable<6> loadFactorLabel;
  std::string airInfiltrationLabel;
  std::string forcedVentilationLabel;
  std::string runTitle;
  Single surfaceCount = 0;
  Single basementSlot = 0;
  TextTable<kSurfaceSlots> surfaceName;
  Table<kSurfaceSlots> surfaceArea;
  Table<kSurfaceSlots> surfaceRValue;
  Table<kSurfaceSlots> surfaceUA;
  Single heatingLoad = 0;
  Single coolingLoad = 0;
  Single previousHeatingLoad = 0;
  Single previousCoolingLoad = 0;
  TextTable<kMaterials> materialName;
  Table<kMaterials> materialRValue;
  Single currentSurface = 0;
  // basement models
  Single basementFloorArea = 0;
  Single basementFloorRValue = 0;
  Single belowGradeWallArea = 0;
  Single belowGradeWallRValue = 0;
  Single basementWidth = 0;
  Single basementLength = 0;
  Single basementDepth = 0;
  Single wallWidth = 0;
  Single wallLength = 0;
  Single wallDepth = 0;
  Single insulationDepth = 0;
  Single insulationRValue = 0;
  Grid<4, 4> floorLossTable;  // (depth band, width band), filled by basementTables
  Grid<7, 4> wallLossTable;   // (foot below grade, insulation class), filled by basementTables

  // --- investment and collector ---
  Single collectorEfficiency = 0;
  Single inflationRate = 0;
  Single investmentYield = 0;
  Single fuelEscalation = 0;
  Single investmentCost = 0;
  Single heatingSavings = 0;
  Single heatingCost = 0;
  Single coolingSavings = 0;
  Single coolingCost = 0;
  Single heatingPricePerMillionBtu = 0;
  Single coolingPricePerMillionBtu = 0;
  TextTable<10> ordinalWord;

  // --- chart hand-over ---
  std::string chartTitle;
  Single chartCount = 0;
  TextTable<kPieItems> pieLabel;
  Table<kPieItems> pieValue;
  TextTable<kBarItems> barLabel;
  Table<kBarItems> barValue;

  // --- print templates and fixed texts ---
  std::string promptTemplate;
  std::string blankLine;
  std::string surfaceRowTemplate;
  std::string airRowTemplate;
  std::string investmentRowTemplate;
  std::string elementListTemplate;
};

// Gives every field its start-up value, in the program's order.
void initializeRunState(RunState& s);

// The first character of text with bit 5 set (code OR 32): "Y..." -> "y", "5" -> "5".
std::string lowerInitial(const std::string& text);
// f x 0.555, then + -17.76, each step in single precision.
Single toCelsius(Single f);
// t x 1.8, then + 32.
Single toFahrenheit(Single t);

// The element of a table of `size` entries that a number selects: the number rounded to the
// nearest whole number (halves away from zero). Error 9 (subscript out of range) outside 0..size;
// element 0 exists and is unused, as in every table of the program.
std::size_t tableIndex(Single index, std::size_t size);

}  // namespace hestiva::shell
