/*
 * Checks the solar flux figures first by calling the hourly functions directly, then by running
 * option 2 of the whole program on scripted keys. The direct tests build day sums through a
 * helper, and the option tests look for the same sums in the run state and in the rows of the
 * screen. Each option test starts a run of its own, so no changed angle or sunny-day count passes
 * from one test to the next. Helper results count months from 0, while the arrays in the run state
 * count them from 1.
 */
#include "calculators/solarflux.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/screen.h"
#include "tests/support/initial_values_file.h"
#include "tests/support/program.h"
#include "tests/support/screen_text.h"
#include "tests/support/table_cases.h"

namespace hestiva::calculators {
namespace {

using console::Single;
using hestiva::testing::forEachCase;
using testing::promptRow;
using testing::runWholeProgram;
using testing::upTo;

// The day sums of the twelve months, computed hour by hour as option 2 does.
std::array<int, 12> monthlyFlux(float latitude, float tilt, float azimuth) {
  // One day number for each month, counted from 1 January in a 365-day year: each is the 21st, as
  // in 31 + 28 + 21 = 80 for March.
  constexpr std::array<int, 12> midDay{21, 52, 80, 111, 141, 172, 202, 233, 264, 294, 325, 355};
  const Single d2r = kDegreeToRadian;
  std::array<int, 12> result{};
  for (std::size_t m = 0; m < 12; ++m) {
    Single hour = 75;
    Single sum = 0;
    // Eleven steps of 15 degrees take the hour angle from 75 through 0 to -75, both ends included.
    // With another count the sums would no longer cover the same hours on both sides of noon.
    for (int k = 0; k < 11; ++k) {
      // The angles are turned into radians in Single, not double, so that the arithmetic keeps the
      // precision that the expected whole numbers depend on.
      sum = hourlyFlux(Single(midDay[m]), Single(latitude) * d2r, Single(tilt) * d2r,
                       Single(azimuth) * d2r, hour * d2r) +
            sum;
      hour = hour + -15;
    }
    result[m] = console::roundToInt(sum);
  }
  return result;
}

// The first case, tilt 30 and azimuth 10, gives the sums the option tests find when they accept
// the defaults. The third, a vertical collector at azimuth 0, returns as the southWall figures
// below.
TEST(HourlyFlux, MonthlySumsAtLatitude39) {
  struct Case {
    float tilt;
    float azimuth;
    std::array<int, 12> expected;
  };
  // clang-format off
  const Case cases[] = {
      {30, 10, {1422, 1788, 2114, 2305, 2336, 2322, 2322, 2284, 2098, 1755, 1405, 1276}},
      {30, 0, {1433, 1802, 2124, 2311, 2341, 2324, 2325, 2292, 2111, 1768, 1419, 1286}},
      {90, 0, {1523, 1575, 1374, 923, 569, 432, 550, 902, 1345, 1557, 1510, 1464}},
      {0, 0, {780, 1170, 1660, 2137, 2404, 2485, 2401, 2127, 1658, 1142, 768, 642}},
  };
  // clang-format on
  forEachCase(
      cases,
      [](const Case& c) {
        return ::testing::Message() << "tilt " << c.tilt << ", azimuth " << c.azimuth;
      },
      [&](const Case& c) {
        EXPECT_EQ(monthlyFlux(39, c.tilt, c.azimuth), c.expected)
            << "tilt " << c.tilt << ", azimuth " << c.azimuth;
      });
}

// These eleven values add up to 1422, the January sum for tilt 30 and azimuth 10, so a wrong month
// sum can be traced to its hour here. The azimuth makes the day lopsided: 65 at 60 degrees but 46
// at -60.
TEST(HourlyFlux, JanuaryHoursFromMorningToEvening) {
  const Single d2r = kDegreeToRadian;
  const int expected[] = {0, 65, 137, 196, 231, 239, 220, 175, 113, 46, 0};
  Single hour = 75;
  for (const int value : expected) {
    EXPECT_EQ(hourlyFlux(21, Single(39) * d2r, Single(30) * d2r, Single(10) * d2r, hour * d2r),
              Single(value))
        << "hour angle " << hour.value();
    hour = hour + -15;
  }
}

TEST(HourlyFlux, RoundingOfAnHourValue) {
  struct Case {
    float value;
    float expected;
  };
  // An exact half is not rounded up here: 322.5 gives 322, while 322.52 gives 323. Negative values
  // end at 0, so -3 does not stay -3 and -0.7 does not become -1.
  const Case cases[] = {{322.5f, 322}, {322.52f, 323}, {0.49f, 0}, {-0.7f, 0}, {0.51f, 1}, {-3, 0}};
  forEachCase(cases, &Case::value, [&](const Case& c) {
    EXPECT_EQ(roundedHourValue(c.value), Single(c.expected)) << c.value;
  });
}

// The option the tests start from the main menu.
constexpr int kOption = 2;
// The second part starts in column 50. Rows read with finalRow are compared without trailing
// blanks, so none are added here.
const std::string kChartRow =
    upTo("Graphic display of flux (Y or N)? ", 50) + "Mode is SOLAR ENERGY.";

// A table line: month, the day sum from column 14, the sunny days from 38, the month from 60.
std::string tableRow(const char* month, const char* daily, const char* days, const char* total) {
  // The numbers are passed with their leading blank, the place of the sign. That blank is what
  // stands in the named column; the first digit comes one column later.
  return upTo(upTo(std::string(month) + "  -       " + daily, 38) + days, 60) + total;
}

// The table of this run and its bar chart are the golden case solar_bar_chart; here, what the
// run leaves in the run state for collector sizing.
TEST(SolarFluxOption, TableOfTheDefaultCollector) {
  const auto run = runWholeProgram({.option = kOption, .keys = "{Enter}{Enter}{Enter}"});
  const shell::RunState& st = run.state;
  EXPECT_EQ(st.dailyFlux[1], Single(1422));
  EXPECT_EQ(st.dailyFlux[12], Single(1276));
}

TEST(SolarFluxOption, NewAnglesReplaceEveryMonthAndStayAsDefaults) {
  const auto run = runWholeProgram(
      {.option = kOption, .keys = "{Enter}{Enter}{Enter}n{Enter}2{Enter}90{Enter}0{Enter}"});
  // Counted from 0, hence the m - 1 below against months 1 to 12 in the run state.
  const int southWall[] = {1523, 1575, 1374, 923, 569, 432, 550, 902, 1345, 1557, 1510, 1464};
  const shell::RunState& st = run.state;
  for (std::size_t m = 1; m <= 12; ++m) EXPECT_EQ(st.dailyFlux[m], Single(southWall[m - 1])) << m;
  // The two angles typed last must also replace the stored ones, since a later question offers
  // those as its defaults.
  EXPECT_EQ(st.tilt, Single(90));
  EXPECT_EQ(st.azimuth, Single(0));
  // The month total is the day sum times the sunny days: 1523 x 25 = 38075.
  EXPECT_EQ(run.finalRow(12), tableRow("Jan", " 1523", " 25", " 38075"));
}

// January's count is entry 4 of the initial values. Only the days change, so the day sum stays
// 1422 and the total becomes 1422 x 18 = 25596.
TEST(SolarFluxOption, SunnyDaysComeFromTheInitialValues) {
  const auto run = runWholeProgram({.initialValues = hestiva::testing::initialValuesWith(
                                        {{4, " 18                'Jan. sunny days"}}),
                                    .option = kOption,
                                    .keys = "{Enter}{Enter}{Enter}"});
  EXPECT_EQ(run.finalRow(12), tableRow("Jan", " 1422", " 18", " 25596"));
}

TEST(SolarFluxOption, OddSunnyDaysKeepTheirColumns) {
  // Fractions, zero and a count in exponent form: each number still starts in its own column,
  // and the month total is the product in single precision.
  const auto run = runWholeProgram({.initialValues = hestiva::testing::initialValuesWith({
                                        {4, " 12.5              'Jan. sunny days"},
                                        {5, " 0                 'Feb. sunny days"},
                                        {6, " .1                'Mar. sunny days"},
                                        {8, " 1E7               'May  sunny days"},
                                        {13, " 3.3               'Oct. sunny days"},
                                    }),
                                    .option = kOption,
                                    .keys = "{Enter}{Enter}{Enter}"});
  // Entry numbers are the month plus 3 and screen rows the month plus 11, so October is entry 13
  // and row 21. The total here is 1422 x 12.5 = 17775.
  EXPECT_EQ(run.finalRow(12), tableRow("Jan", " 1422", " 12.5", " 17775"));
  EXPECT_EQ(run.finalRow(13), tableRow("Feb", " 1788", " 0", " 0"));
  // A fraction below 1 is shown without a zero before its point, whether it was read or
  // calculated: .1 x 2114 = 211.4.
  EXPECT_EQ(run.finalRow(14), tableRow("Mar", " 2114", " .1", " 211.4"));
  // April has no replacement above, so it shows that the changed entries leave their neighbours at
  // the default of 25.
  EXPECT_EQ(run.finalRow(15), tableRow("Apr", " 2305", " 25", " 57625"));
  EXPECT_EQ(run.finalRow(16), tableRow("May", " 2336", " 1E+07", " 2.336E+10"));
  // 1E7 is shown again as 1E+07, and 2336 x 1E7 as 2.336E+10.
  EXPECT_EQ(run.finalRow(21), tableRow("Oct", " 1755", " 3.3", " 5791.5"));
}

TEST(SolarFluxOption, ChartRepliesNoAndAnOptionNumber) {
  {
    const auto run = runWholeProgram({.option = kOption, .keys = "{Enter}{Enter}{Enter}N{Enter}"});
    EXPECT_NE(run.finalRow(22).find("Choose an option:"), std::string::npos) << run.finalRow(22);
  }
  {
    // The fourth Enter is an empty reply to the chart question, and it counts as No.
    const auto run = runWholeProgram({.option = kOption, .keys = "{Enter*4}"});
    EXPECT_NE(run.finalRow(22).find("Choose an option:"), std::string::npos) << run.finalRow(22);
  }
  {
    // "5" starts collector sizing at once, without the menu.
    const auto run = runWholeProgram({.option = kOption, .keys = "{Enter}{Enter}{Enter}5{Enter}"});
    EXPECT_NE(run.finalRow(25).find("Mode is COLLECTOR SIZING."), std::string::npos)
        << run.finalRow(25);
  }
}

TEST(SolarFluxOption, F2TakesTheStoredAnglesAndStillAsksForTheChart) {
  // One F2 stands in for the three Enters, but it does not answer the chart question, which must
  // still be waiting on row 25.
  const auto run = runWholeProgram({.option = kOption, .keys = "{F2}"});
  EXPECT_EQ(run.finalRow(12), tableRow("Jan", " 1422", " 25", " 35550"));
  EXPECT_EQ(run.finalRow(25), kChartRow);
}

TEST(SolarFluxOption, YesShowsTheBarChartOfTheMonthlyTotals) {
  const auto run = runWholeProgram({.option = kOption, .keys = "{Enter}{Enter}{Enter}y{Enter}"});
  const shell::RunState& st = run.state;
  EXPECT_EQ(st.chartTitle, "Solar Flux on Collector");
  EXPECT_EQ(st.chartCount, Single(12));
  EXPECT_EQ(st.barLabel[1], "Jan");
  // The chart gets month totals, not day sums: 1422 x 25 = 35550 for January and 2336 x 25 = 58400
  // for May.
  EXPECT_EQ(st.barValue[1], Single(35550));
  EXPECT_EQ(st.barValue[5], Single(58400));
  EXPECT_EQ(run.finalRow(1), upTo("", 28) + "Solar Flux on Collector");
  // May has the largest total: its bar fills columns 11 to 51.
  const std::string may = testing::row(run.lastScreen(), 10);
  EXPECT_EQ(may.substr(0, 3), "May");
  // String positions are one less than screen columns: position 10 is column 11, and 41 blocks
  // reach column 51.
  EXPECT_EQ(may.substr(10, 41), std::string(41, static_cast<char>(219)));
  // Two blanks come before the number, one that separates it from the bar and one in the place of
  // its sign.
  EXPECT_EQ(may.substr(51, 8), "  58400 ");
  EXPECT_EQ(testing::row(run.lastScreen(), 25).substr(0, 34), "     When ready, hit any key.     ");
}

TEST(SolarFluxOption, AMonochromeDisplayIsStillOfferedTheTextBarChart) {
  const auto run =
      runWholeProgram({.initialValues = hestiva::testing::defaultInitialValues(/*monochrome=*/true),
                       .option = kOption,
                       .keys = "{Enter}{Enter}{Enter}y{Enter}"});
  EXPECT_EQ(run.finalRow(1), upTo("", 28) + "Solar Flux on Collector");
  // The label is filled out to 9 columns, the frame stands in column 10 and the bar begins in
  // column 11.
  EXPECT_EQ(testing::row(run.lastScreen(), 6).substr(0, 11),
            "Jan      " + std::string(1, static_cast<char>(179)) +
                std::string(1, static_cast<char>(219)));
  EXPECT_EQ(testing::row(run.lastScreen(), 25).substr(0, 34), "     When ready, hit any key.     ");
}

TEST(SolarFluxOption, ACollectorThatSeesNoSunGivesABarChartOfZeros) {
  // Facing straight down, every hour is 0; the chart's scale then divides by zero.
  const auto run = runWholeProgram({.option = kOption, .keys = "{Enter}180{Enter}{Enter}y{Enter}"});
  const shell::RunState& st = run.state;
  for (std::size_t m = 1; m <= 12; ++m) EXPECT_EQ(st.dailyFlux[m], Single(0)) << m;
  // The error line's line end on row 25 has moved the chart up one row: the title is gone, the
  // top rule and the first framed row stand on rows 3 and 4.
  const std::string rule = testing::row(run.lastScreen(), 3);
  EXPECT_EQ(rule[9], static_cast<char>(197));
  EXPECT_EQ(rule[10], static_cast<char>(196));
  EXPECT_EQ(testing::row(run.lastScreen(), 4).substr(9, 1), std::string(1, static_cast<char>(179)));
  // Row 5 would hold January after the move up. It is empty because the division fails before the
  // first item is drawn.
  EXPECT_EQ(run.finalRow(5), "");
  EXPECT_EQ(run.finalRow(25), " ***** Error number  11  detected. Press any key for Main Menu.");
}

}  // namespace
}  // namespace hestiva::calculators
