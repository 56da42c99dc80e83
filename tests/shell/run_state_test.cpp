/*
 * Checks the state that initializeRunState leaves behind, then the small helpers that work on
 * replies, temperatures and table indexes. The tests on RunStateTest read a freshly filled state;
 * the plain TEST cases at the end call free functions and need none. Numbers are compared as
 * singles, or as the text freeForm gives for them, because the last printed digits depend on
 * single-precision rounding. Tables are read from element 1 upward.
 */
#include "shell/run_state.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "console/basic_error.h"
#include "console/number_forms.h"
#include "tests/support/error_of.h"
#include "tests/support/table_cases.h"

namespace hestiva::shell {
namespace {

using console::freeForm;
using console::Single;
using hestiva::testing::forEachCase;

// GoogleTest builds a new fixture object for each test and calls SetUp before the body, so a test
// may overwrite fields of s without affecting the others.
class RunStateTest : public ::testing::Test {
 protected:
  void SetUp() override { initializeRunState(s); }
  RunState s;
};

TEST_F(RunStateTest, StartUpValuesOfTheControlFieldsAndResults) {
  EXPECT_EQ(s.mainMenuRequested, FALSE_FLAG);
  EXPECT_EQ(s.skipInputRequested, FALSE_FLAG);
  EXPECT_EQ(s.cursorRow, Single(1));
  EXPECT_EQ(s.cursorColumn, Single(1));
  EXPECT_EQ(s.helpContext, HelpPage::General);
  EXPECT_EQ(s.entryValue, Single(0));
  EXPECT_EQ(s.editMaxLength, Single(0));
  // Nothing has run yet: the results that collector sizing reads are 0.
  EXPECT_EQ(s.hotWaterAnnualEnergy, Single(0));
  EXPECT_EQ(s.heatingLoad, Single(0));
  for (std::size_t m = 1; m <= 12; ++m) EXPECT_EQ(s.dailyFlux[m], Single(0)) << m;
  EXPECT_EQ(s.surfaceCount, Single(0));
  EXPECT_EQ(s.runTitle, "");
}

TEST_F(RunStateTest, NumbersOfTheCalculatorsAsTheyStart) {
  struct Case {
    const char* name;
    Single value;
    float expected;
  };
  // These values stand before any INITVAL.DFV is read: fuelEscalation is 12 here, while record 27
  // of the default file holds 11. Each row copies its field, so later changes to s would not show
  // in the table.
  const std::vector<Case> cases = {
      {"hotWaterFuelCost", s.hotWaterFuelCost, 0.35f},
      {"inletTemperature", s.inletTemperature, 50.0f},
      {"outletTemperature", s.outletTemperature, 140.0f},
      {"collectorEfficiency", s.collectorEfficiency, 0.75f},
      {"inflationRate", s.inflationRate, 6.0f},
      {"investmentYield", s.investmentYield, 9.0f},
      {"fuelEscalation", s.fuelEscalation, 12.0f},
      {"investmentCost", s.investmentCost, 450.0f},
      {"heatingSavings", s.heatingSavings, 8.0f},
      {"heatingCost", s.heatingCost, 7.5f},
      {"coolingSavings", s.coolingSavings, 4.0f},
      {"coolingCost", s.coolingCost, 6.0f},
      {"latitude", s.latitude, 39.0f},
      {"tilt", s.tilt, 30.0f},
      {"azimuth", s.azimuth, 10.0f},
      {"lengthFactor(2)", s.lengthFactor[2], 3.2787f},
      {"areaFactor(2)", s.areaFactor[2], 10.76426f},
      {"volumeFactor(2)", s.volumeFactor[2], 0.26385f},
      {"fuelPerMillionBtu(1)", s.fuelPerMillionBtu[1], 293.08322f},
      {"fuelPerMillionBtu(2)", s.fuelPerMillionBtu[2], 7.142857f},
      {"fuelPerThousandBtu(3)", s.fuelPerThousandBtu[3], 0.013f},
      {"weeklyUses(8)", s.weeklyUses[8], 50.0f},
      {"gallonsPerUse(2)", s.gallonsPerUse[2], 25.0f},
      {"monthMidDay(12)", s.monthMidDay[12], 355.0f},
      {"sunnyDays(7)", s.sunnyDays[7], 25.0f},
      {"loadFactor(6)", s.loadFactor[6], 12000.0f},
  };
  forEachCase(cases, &Case::name, [&](const Case& c) {
    // Comparing bit patterns demands exactly the same single, down to the last bit and the sign of
    // zero. A mismatch prints as two integers, hence the name after it.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c.value.value()),
              std::bit_cast<std::uint32_t>(c.expected))
        << c.name;
  });
}

TEST_F(RunStateTest, TextsOfTheTables) {
  EXPECT_EQ(s.unitSystemName[1], "American.");
  // Padded with two blanks to the nine characters of "American.", so that either name covers the
  // other when the status line is redrawn.
  EXPECT_EQ(s.unitSystemName[2], "Metric.  ");
  EXPECT_EQ(s.volumeUnitName[1], " gallons");
  EXPECT_EQ(s.volumeUnitName[2], " liters");
  EXPECT_EQ(s.fuelCostUnit[3], "$/100 ft^3");
  EXPECT_EQ(s.ordinalWord[9], "nineth");
  EXPECT_EQ(s.monthName[5], "May");
  EXPECT_EQ(s.loadFactorLabel[4], "Fan capacity (CFM)");
  EXPECT_EQ(s.loadFactorLabel[6], "Building volume ft^3");
  EXPECT_EQ(s.airInfiltrationLabel, "Air infiltration");
  EXPECT_EQ(s.forcedVentilationLabel, "Forced ventilation");
}

TEST_F(RunStateTest, MaterialsTable) {
  // Shorter names carry trailing blanks up to 25 characters, the length of "Outside vertical air
  // film".
  for (std::size_t i = 1; i <= kMaterials; ++i) EXPECT_EQ(s.materialName[i].size(), 25u) << i;
  EXPECT_EQ(s.materialName[1], " 1/4 in. Plywood         ");
  EXPECT_EQ(s.materialName[14], "12 in. Concrete block    ");
  EXPECT_EQ(s.materialName[27], "Outside vertical air film");
  EXPECT_EQ(s.materialName[36], " 1 3/4 in. insul. door   ");
  EXPECT_EQ(s.materialRValue[1], Single(0.31f));
  EXPECT_EQ(s.materialRValue[22], Single(19.0f));
  EXPECT_EQ(s.materialRValue[36], Single(1.69f));
  // Row 31 holds 0.9099999, a different single from 0.91.
  EXPECT_EQ(s.materialRValue[31], Single(0.9099999f));
  EXPECT_NE(s.materialRValue[31], Single(0.91f));
  EXPECT_EQ(freeForm(s.materialRValue[31]), " .9099999");
}

TEST_F(RunStateTest, PrintTemplatesAsHeld) {
  EXPECT_EQ(s.promptTemplate, "\\                                \\ [ ######.## ] ");
  // A field of 34 columns, " [ ", nine columns for the number and " ] " make 34 + 3 + 9 + 3 = 49,
  // so a reply starts in column 50.
  EXPECT_EQ(s.promptTemplate.size(), 49u);
  EXPECT_EQ(s.blankLine, std::string(68, ' '));
  EXPECT_EQ(s.surfaceRowTemplate,
            "\\                     \\  #######.##   ###.##     #####.##     ##.##");
  EXPECT_EQ(s.airRowTemplate,
            "\\                     \\    ##.##    #######.#    #####.##     ##.##");
  EXPECT_EQ(s.investmentRowTemplate,
            "##           ########.##         ########.##             ########.##");
  // Each backslash is doubled in the source: the four in a row are two in the template, a text
  // field two characters wide.
  EXPECT_EQ(s.elementListTemplate,
            "\\\\##\\\\ \\                     \\  \\      \\#######.##    \\      \\#######.##");
}

TEST_F(RunStateTest, PromptTemplateLaysOutAQuestion) {
  // The items fill the fields in order: the text is padded on the right to 34 columns, and 450.00,
  // six characters, gets three blanks in front to fill nine.
  const console::Item items[] = {std::string("Investment cost"), s.investmentCost};
  EXPECT_EQ(console::formatTemplate(s.promptTemplate, items),
            "Investment cost                    [    450.00 ] ");
}

TEST_F(RunStateTest, UnitFactorsShowAndHoldMetricValues) {
  // Dividing by the factor gives the metric value and multiplying goes back: 100 / 10.76426 shows
  // as 9.290002, and 10 * 10.76426 as 107.6426.
  EXPECT_EQ(freeForm(Single(100) / s.areaFactor[2]), " 9.290002");
  EXPECT_EQ(freeForm(Single(10) * s.areaFactor[2]), " 107.6426");
  EXPECT_EQ(freeForm(Single(50) / s.volumeFactor[2]), " 189.5016");
}

// The named accessors give references into loadFactor, so a write through either one is seen
// through the other. Storing 1 to 5 in index order would expose two accessors that were swapped.
TEST_F(RunStateTest, LoadFactorElementsAreTheNamedFields) {
  s.loadFactor[6] = 5000;
  EXPECT_EQ(s.buildingVolume(), Single(5000));
  s.buildingVolume() = 7000;
  EXPECT_EQ(s.loadFactor[6], Single(7000));
  s.heatingDegreeDays() = 1;
  s.coolingDegreeDays() = 2;
  s.airChangesPerHour() = 3;
  s.fanCapacity() = 4;
  s.fanMinutesPerDay() = 5;
  for (std::size_t i = 1; i <= 5; ++i) EXPECT_EQ(s.loadFactor[i], Single(static_cast<int>(i)));
}

// Only the first character is kept, with 32 or-ed into its code: "N" is 78 and becomes 110, "n".
// "5" already has that bit and stays, while "@" goes from 64 to 96.
TEST(LowerInitial, FirstCharacterWithBitFiveSet) {
  struct Case {
    const char* reply;
    const char* expected;
  };
  const Case cases[] = {{"Yes", "y"},      {"y", "y"}, {"no", "n"}, {"N", "n"},
                        {"5 apples", "5"}, {"@", "`"}, {"[", "{"}};
  for (const Case& c : cases) EXPECT_EQ(lowerInitial(c.reply), c.expected) << c.reply;
}

// The expected Celsius values follow from a factor of 0.555, not 5/9: (212 - 32) * 0.555 = 99.9.
// Converting there and back therefore does not return the starting number.
TEST(Temperatures, ConversionsInSinglePrecision) {
  EXPECT_EQ(freeForm(toCelsius(Single(212))), " 99.9");
  EXPECT_EQ(freeForm(toCelsius(Single(140))), " 59.94");
  EXPECT_EQ(freeForm(toFahrenheit(Single(100))), " 212");
  EXPECT_EQ(freeForm(toFahrenheit(Single(37))), " 98.6");
  EXPECT_EQ(toCelsius(Single(32)), Single(0));
}

TEST(TableIndex, RoundsAndRefusesIndexesBeyondTheTable) {
  EXPECT_EQ(tableIndex(Single(2), 2), 2u);
  EXPECT_EQ(tableIndex(Single(1.5f), 2), 2u);
  EXPECT_EQ(tableIndex(Single(0), 2), 0u);
  // 2.5 is refused because the half rounds up to 3, past the last index 2, just as 1.5 gave 2
  // above. Index 0 is accepted, but -1 raises error 9.
  for (float bad : {3.0f, -1.0f, 2.5f})
    EXPECT_EQ(console::errorOf([&] { (void)tableIndex(Single(bad), 2); }), 9) << bad;
}

}  // namespace
}  // namespace hestiva::shell
