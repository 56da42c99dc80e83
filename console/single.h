#pragma once
// Single: the program's number. IEEE single precision, with the program's rules for failures:
// a division by zero raises error 11 and a result whose magnitude reaches 2^127 raises error 6,
// so no infinity or NaN ever reaches a screen or a file. Every rounding rule of the program's
// arithmetic lives here.
#include <cstdint>

#include "console/basic_error.h"

namespace hestiva::console {

class Single {
 public:
  constexpr Single() noexcept = default;
  constexpr Single(float v) noexcept : v_(v) {}  // NOLINT: numbers are written as float literals
  constexpr Single(int v) noexcept : v_(static_cast<float>(v)) {}  // NOLINT
  // A double literal in a calculation is a mistake: the design's constants are float literals.
  Single(double) = delete;

  constexpr float value() const noexcept { return v_; }
  constexpr double toDouble() const noexcept { return static_cast<double>(v_); }

  // Rounds a double result once to single precision, raising error 6 outside the range.
  static Single fromDouble(double d);

  friend Single operator+(Single a, Single b);
  friend Single operator-(Single a, Single b);
  friend Single operator*(Single a, Single b);
  friend Single operator/(Single a, Single b);
  friend constexpr Single operator-(Single a) noexcept { return Single(-a.v_); }
  Single& operator+=(Single b) { return *this = *this + b; }
  Single& operator-=(Single b) { return *this = *this - b; }
  Single& operator*=(Single b) { return *this = *this * b; }
  Single& operator/=(Single b) { return *this = *this / b; }

  friend constexpr bool operator==(Single a, Single b) noexcept { return a.v_ == b.v_; }
  friend constexpr bool operator<(Single a, Single b) noexcept { return a.v_ < b.v_; }
  friend constexpr bool operator>(Single a, Single b) noexcept { return a.v_ > b.v_; }
  friend constexpr bool operator<=(Single a, Single b) noexcept { return a.v_ <= b.v_; }
  friend constexpr bool operator>=(Single a, Single b) noexcept { return a.v_ >= b.v_; }

 private:
  float v_ = 0.0f;
};

// The largest magnitude a Single may hold is just below 2^127.
inline constexpr float kSingleLimit = 0x1p127f;

// Raises error 6 when v is outside the single range (or not a number); returns v otherwise.
float checkedSingle(float v);

// Correctly rounded single results of the double-precision functions (computed in double on the
// widened argument, rounded once). sqrt of a negative number and exp beyond the range fail as
// the program's functions do (error 5 and error 6).
Single sin(Single x);
Single cos(Single x);
Single exp(Single x);
Single sqrt(Single x);
Single abs(Single x);
// x raised to a whole power: the single value nearest to the exact power.
Single pow(Single x, int n);
// int(): the largest whole number not above x. fix(): x with its fraction dropped.
Single intPart(Single x);
Single fix(Single x);
// A number turned into a whole number: nearest, halves away from zero. toInt16 raises error 6
// outside -32768..32767 (a 16-bit integer field); roundToInt raises error 6 outside int range.
std::int16_t toInt16(Single x);
int roundToInt(Single x);

}  // namespace hestiva::console
