// The building option through the whole program: a building loaded at start-up from HOUSE.DAT
// with its basement entries first (basementSlot 0), listed and edited in the element editor.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program.h"
#include "tests/support/screen_text.h"

namespace hestiva::testing {
namespace {

// Basement floor, below-grade walls, then a wall of 320 ft^2 and R-value 11; basementSlot 0.
std::string houseWithBasementFirst() {
  // clang-format off
  return "Basement first\r\n"
         "INDEX RECORD, 3             0             0             12000         1             0 \r\n"
         "DEGREE-DAYS,  2233          1657 \r\n"
         "\"Basement floor\",            0             0 \r\n"
         "\"Below-grade walls\",         0             0 \r\n"
         "\"North wall\",  320           11 \r\n"
         " 39           30            10 \r\n"
         " 21 \r\n 3 \r\n 7 \r\n 9 \r\n 2 \r\n 14 \r\n 2 \r\n\x1a";
  // clang-format on
}

TEST(BuildingScenario, LoadedBasementEntriesComeFirst) {
  const ProgramRun run =
      runWholeProgram({.files = {{"HOUSE.DAT", houseWithBasementFirst()}}, .keys = "3e"});
  const console::Screen& list = run.finalScreen;
  // clang-format off
  EXPECT_EQ(trimmed(row(list, 6)), " ( 1)  Basement floor             AREA=       0.00    R-value=      0.00");
  EXPECT_EQ(trimmed(row(list, 7)), " ( 2)  Below-grade walls          AREA=       0.00    R-value=      0.00");
  EXPECT_EQ(trimmed(row(list, 8)), " ( 3)  North wall                 AREA=     320.00    R-value=     11.00");
  EXPECT_EQ(trimmed(row(list, 9)), " ( 4)  Other elements");
  // clang-format on
}

TEST(BuildingScenario, ChoicesOneAndTwoRunTheBasementModels) {
  const ProgramRun run =
      runWholeProgram({.files = {{"HOUSE.DAT", houseWithBasementFirst()}},
                       .keys = "3e1{Enter}24{Enter}30{Enter}6{Enter}2{Enter*4}0{Enter}"
                               "{Enter}0{Enter}"});
  const console::Screen& report = run.finalScreen;
  // The floor model filled entry 1; the wall model, with no counted foot of insulation and
  // the 6 ft class-1 rows, entry 2; the calculation then reports them both.
  EXPECT_EQ(trimmed(row(report, 4)).substr(0, 57),
            "Basement floor               720.00    37.04        19.44");
  EXPECT_EQ(trimmed(row(report, 5)).substr(0, 57),
            "Below-grade walls            648.00     5.55       116.75");
  EXPECT_EQ(trimmed(row(report, 6)).substr(0, 57),
            "North wall                   320.00    11.00        29.09");
}

}  // namespace
}  // namespace hestiva::testing
