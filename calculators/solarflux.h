#pragma once
// Option 2: the clear-sky solar energy striking a flat collector, month by month.
#include "console/single.h"
#include "shell/session.h"

namespace hestiva::calculators {

// Degrees to radians as the model holds it: the single value nearest to 3.14 / 180. Every
// figure of the model depends on it.
inline constexpr float kDegreeToRadian = 0.017444445f;

// The energy of one hour on one square foot of the collector, in whole BTU, never negative.
// dayOfYear is the day of the year; the angles are in radians.
console::Single hourlyFlux(console::Single dayOfYear, console::Single latitudeRadians,
                           console::Single tiltRadians, console::Single azimuthRadians,
                           console::Single hourAngle);

// An hour's value as a whole number: the nearest one, a fraction of exactly one half going down;
// a negative value gives 0.
console::Single roundedHourValue(console::Single value);

// The sum of the eleven hour values of a day (hour angles 75 degrees to -75 in steps of 15).
console::Single dailyFluxSum(console::Single dayOfYear, console::Single latitudeRadians,
                             console::Single tiltRadians, console::Single azimuthRadians);

// Option 2 of the main menu. Leaves the twelve daily sums in dailyFlux.
void solarFluxOption(shell::Session& s);

}  // namespace hestiva::calculators
