// The arithmetic of the program's number. Every result passes through checkedSingle, so a result
// at or beyond 2^127 is error 6 and never an infinity. Results below the smallest normal single
// read as 0 (the number type has no gradual underflow), which also makes every zero positive.
#include "console/single.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace hestiva::console {

float checkedSingle(float v) {
  if (std::isnan(v) || std::fabs(v) >= kSingleLimit) throw BasicError{6};
  if (std::fabs(v) < FLT_MIN) return 0.0f;
  return v;
}

Single Single::fromDouble(double d) {
  if (std::isnan(d)) throw BasicError{6};
  // Round once to single precision; a value that rounds up to 2^127 is already out of range.
  return Single(checkedSingle(static_cast<float>(d)));
}

Single operator+(Single a, Single b) {
  return Single(checkedSingle(a.v_ + b.v_));
}
Single operator-(Single a, Single b) {
  return Single(checkedSingle(a.v_ - b.v_));
}
Single operator*(Single a, Single b) {
  return Single(checkedSingle(a.v_ * b.v_));
}

Single operator/(Single a, Single b) {
  if (b.v_ == 0.0f) throw BasicError{11};
  return Single(checkedSingle(a.v_ / b.v_));
}

Single sin(Single x) {
  return Single::fromDouble(std::sin(x.toDouble()));
}
Single cos(Single x) {
  return Single::fromDouble(std::cos(x.toDouble()));
}

Single exp(Single x) {
  const double r = std::exp(x.toDouble());
  if (std::isinf(r)) throw BasicError{6};
  return Single::fromDouble(r);
}

Single sqrt(Single x) {
  if (x.value() < 0.0f) throw BasicError{5};
  return Single::fromDouble(std::sqrt(x.toDouble()));
}

Single abs(Single x) {
  return Single(std::fabs(x.value()));
}

Single pow(Single x, int n) {
  // A zero base with a negative power is a division by zero, not an infinity.
  if (x.value() == 0.0f && n < 0) throw BasicError{11};
  return Single::fromDouble(std::pow(x.toDouble(), n));
}

Single intPart(Single x) {
  return Single(std::floor(x.value()));
}
Single fix(Single x) {
  return Single(std::trunc(x.value()));
}

namespace {

// Nearest whole number, halves away from zero, checked against [lo, hi].
double roundedWhole(Single x, double lo, double hi) {
  const double r = std::round(x.toDouble());
  if (r < lo || r > hi) throw BasicError{6};
  return r;
}

}  // namespace

std::int16_t toInt16(Single x) {
  return static_cast<std::int16_t>(roundedWhole(x, -32768.0, 32767.0));
}

int roundToInt(Single x) {
  return static_cast<int>(roundedWhole(x, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace hestiva::console
