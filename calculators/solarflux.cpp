#include "calculators/solarflux.h"

#include <cstddef>
#include <string_view>

#include "charts/barchart.h"
#include "shell/shell.h"

namespace hestiva::calculators {

namespace {

using console::Single;

// clang-format off
constexpr std::string_view kIntro = "FOR FOLLOWING QUERIES, ANSWER WITH DECIMAL VALUES:";
// 36 characters each; the prompt's 34-character field shows the first 34 (the rest is spaces).
constexpr std::string_view kLatitudeQuestion = "Latitude of your position           ";
constexpr std::string_view kTiltQuestion = "Tilt angle relative to horizonal    ";
constexpr std::string_view kAzimuthQuestion = "Azimuth with respect to true south  ";
constexpr std::string_view kWaitText = "Please wait, thinking...";
constexpr std::string_view kTableTitle = "   Solar radiation on a flat collector";
constexpr std::string_view kHeading1 = " Month        Btus/               Average sunny              Btus/ ";
constexpr std::string_view kHeading2 = "            day-ft^2               days/month              month-ft^2";
constexpr std::string_view kMonthSeparator = "  -       ";
constexpr std::string_view kChartQuestion = "Graphic display of flux (Y or N)";
// clang-format on

static_assert(kHeading1.size() == 67 && kHeading2.size() == 69);
static_assert(kLatitudeQuestion.size() == 36 && kTiltQuestion.size() == 36 &&
              kAzimuthQuestion.size() == 36);

}  // namespace

Single roundedHourValue(Single value) {
  const Single whole = console::intPart(value);
  Single result = value - whole > 0.5f ? whole + 1 : whole;
  if (result < 0) result = 0;
  return result;
}

Single hourlyFlux(Single dayOfYear, Single latitudeRadians, Single tiltRadians,
                  Single azimuthRadians, Single hourAngle) {
  using console::cos;
  using console::exp;
  using console::sin;
  using console::sqrt;
  const Single degreeToRadian = kDegreeToRadian;

  // Radiation outside the atmosphere, with the yearly change of the earth's distance.
  const Single extraterrestrialFlux =
      cos(((dayOfYear * degreeToRadian) * 360) / 365) * 14.586f + 429;

  // Declination of the sun (102240 is 284 x 360), first in degrees, then in radians.
  Single declination = sin((((dayOfYear * 360) + 102240) * degreeToRadian) / 365) * 23.45f;
  declination = declination * degreeToRadian;

  const Single sinL = sin(latitudeRadians);
  const Single cosL = cos(latitudeRadians);
  const Single sinD = sin(declination);
  const Single cosD = cos(declination);
  const Single cosH = cos(hourAngle);
  const Single sinAltitude = (sinL * sinD) + ((cosL * cosD) * cosH);

  // Air mass through a spherical atmosphere; a sun below the horizon gives a large air mass.
  const Single path = 614 * sinAltitude;
  const Single airMass = sqrt((path * path) + 1229) - (614 * sinAltitude);

  const Single fastDecay = airMass > 94.97601f ? Single(0) : exp(airMass * -0.65f);
  const Single slowDecay = exp(airMass * -0.09500001f);
  const Single beamFlux = ((fastDecay + slowDecay) * extraterrestrialFlux) * 0.56f;

  // Cosine of the angle of incidence on the tilted, turned collector, in three terms.
  const Single sinB = sin(tiltRadians);
  const Single cosB = cos(tiltRadians);
  const Single cosG = cos(azimuthRadians);
  const Single firstTerm = sinD * ((sinL * cosB) - ((cosL * sinB) * cosG));
  const Single secondTerm = (cosD * cosH) * ((cosL * cosB) + ((sinL * sinB) * cosG));
  Single incidenceCosine = secondTerm + firstTerm;
  const Single thirdTerm = ((cosD * sinB) * sin(azimuthRadians)) * sin(hourAngle);
  incidenceCosine = thirdTerm + incidenceCosine;

  return roundedHourValue(beamFlux * incidenceCosine);
}

Single dailyFluxSum(Single dayOfYear, Single latitudeRadians, Single tiltRadians,
                    Single azimuthRadians) {
  const Single degreeToRadian = kDegreeToRadian;
  // Eleven hours, from 75 degrees before noon to 75 after, summed from the first.
  Single hourAngleDegrees = 75;
  Single dailySum = 0;
  for (int hour = 1; hour <= 11; ++hour) {
    const Single hourAngle = hourAngleDegrees * degreeToRadian;
    const Single hourValue =
        hourlyFlux(dayOfYear, latitudeRadians, tiltRadians, azimuthRadians, hourAngle);
    hourAngleDegrees = hourAngleDegrees + -15;
    dailySum = hourValue + dailySum;
  }
  return dailySum;
}

namespace {

// The wait line stands in for the status line while the table is computed; its line end on row
// 25 moves the questions above it up one row. Then the table's title and headings.
void writeWaitLineAndHeadings(shell::Session& s) {
  console::Console& c = s.console;
  c.setCursor(25, 1);
  c.writeText(kWaitText);
  c.tabTo(50);
  c.writeText("Mode is ");
  c.writeText(s.state.modeTitle);
  c.newLine();

  c.setCursor(7, 20);
  c.writeText(kTableTitle);
  c.newLine();
  c.newLine();
  c.writeText(kHeading1);
  c.newLine();
  c.writeText(kHeading2);
  c.newLine();
  c.newLine();
}

void showBarChart(shell::Session& s) {
  shell::RunState& st = s.state;
  for (std::size_t i = 1; i <= 12; ++i) {
    st.barValue[i] = st.dailyFlux[i] * st.sunnyDays[i];
    st.barLabel[i] = st.monthName[i];
  }
  st.chartTitle = "Solar Flux on Collector";
  st.chartCount = 12;
  charts::drawBarChart(s);
}

}  // namespace

void solarFluxOption(shell::Session& s) {
  shell::RunState& st = s.state;
  console::Console& c = s.console;

  st.modeTitle = "SOLAR ENERGY.";
  shell::showStatusLine(s);
  st.helpContext = shell::HelpPage::SolarFlux;
  const Single degreeToRadian = kDegreeToRadian;

  c.newLine();
  c.writeText(kIntro);
  c.newLine();
  c.newLine();

  shell::askValue(s, kLatitudeQuestion, st.latitude);
  const Single latitudeRadians = st.latitude * degreeToRadian;

  shell::askValue(s, kTiltQuestion, st.tilt);
  const Single tiltRadians = st.tilt * degreeToRadian;

  shell::askValue(s, kAzimuthQuestion, st.azimuth);
  const Single azimuthRadians = st.azimuth * degreeToRadian;

  writeWaitLineAndHeadings(s);

  // Each month's line is written as soon as its sum is known.
  for (std::size_t m = 1; m <= 12; ++m) {
    const Single dailySum =
        dailyFluxSum(st.monthMidDay[m], latitudeRadians, tiltRadians, azimuthRadians);
    st.dailyFlux[m] = dailySum;

    c.writeText(st.monthName[m]);
    c.writeText(kMonthSeparator);
    c.writeNumber(dailySum);
    c.tabTo(38);
    c.writeNumber(st.sunnyDays[m]);
    c.tabTo(60);
    c.writeNumber(st.sunnyDays[m] * dailySum);
    c.newLine();
  }

  if (shell::askForChart(s, kChartQuestion)) showBarChart(s);
}

}  // namespace hestiva::calculators
