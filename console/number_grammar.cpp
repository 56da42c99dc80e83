// The number grammar: the leading number of a text (a reply, a field of a file) read the way
// the program reads it, rounded once to single precision.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/basic_error.h"
#include "console/number_forms.h"

namespace hestiva::console {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isTypeMark(char c) {
  return c == '%' || c == '!' || c == '#';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads characters of the text one at a time, skipping blanks, and remembers where the last
// character taken into the number ended.
class Reader {
 public:
  Reader(std::string_view text, std::size_t start) : text_(text), pos_(start), end_(start) {}

  // The next non-blank character, or '\0' at the end of the text.
  char peek() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void take() { end_ = ++pos_; }
  std::size_t end() const { return end_; }

 private:
  std::string_view text_;
  std::size_t pos_;
  std::size_t end_;
};

// &H, &O and & integers: 16-bit values, so &HFFFF and &O177777 read as -1; a value needing more
// than 16 bits is an overflow.
NumberScan scanRadix(Reader& r) {
  NumberScan s;
  r.take();  // '&'
  int radix = 8;
  const char c = r.peek();
  if (c == 'H' || c == 'h') {
    radix = 16;
    r.take();
  } else if (c == 'O' || c == 'o') {
    r.take();
  }
  std::uint32_t value = 0;
  for (;;) {
    const int digit = hexValue(r.peek());
    if (digit < 0 || digit >= radix) break;
    r.take();
    s.digits = true;
    if (value <= 0xFFFFu)
      value = value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digit);
  }
  if (s.digits && isTypeMark(r.peek())) r.take();
  if (value > 0xFFFFu) {
    s.overflow = true;
  } else {
    s.value = static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
  }
  s.end = r.end();
  return s;
}

// The digits of a decimal number, with at most one point: the significant digits without leading
// zeros, and the power of ten of the last one (value = significant x 10^scale).
struct Mantissa {
  std::string significant;
  long long scale = 0;
  bool digits = false;
};

Mantissa readMantissa(Reader& r) {
  Mantissa m;
  bool point = false;
  for (;;) {
    const char c = r.peek();
    if (isDigit(c)) {
      r.take();
      m.digits = true;
      if (!(m.significant.empty() && c == '0')) m.significant += c;
      if (point) --m.scale;
    } else if (c == '.' && !point) {
      r.take();
      point = true;
    } else {
      return m;
    }
  }
}

// An exponent after the digits: "E" or "D" (either case), an optional sign and digits; 0 when
// there is none.
long long readExponent(Reader& r) {
  const char c = r.peek();
  if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return 0;
  r.take();
  bool negative = false;
  if (r.peek() == '+' || r.peek() == '-') {
    negative = r.peek() == '-';
    r.take();
  }
  long long exponent = 0;
  while (isDigit(r.peek())) {
    const char digit = r.peek();
    r.take();
    if (exponent < 1000000) exponent = exponent * 10 + (digit - '0');
  }
  return negative ? -exponent : exponent;
}

// The digits as a whole number times 10^e, rounded once to single precision by the C library
// (correctly rounded; the text has no decimal point, so the locale plays no part).
void roundToSingle(NumberScan& s, const std::string& significant, long long e, bool negative) {
  const long long magnitude = e + static_cast<long long>(significant.size());
  if (magnitude > 100) {
    s.overflow = true;
    return;
  }
  if (magnitude < -100) return;
  const std::string cleaned = significant + "e" + std::to_string(e);
  const float f = std::strtof(cleaned.c_str(), nullptr);
  if (!std::isfinite(f) || f >= kSingleLimit) {
    s.overflow = true;
    return;
  }
  if (f < FLT_MIN) return;  // below the smallest normal single: reads as 0
  s.value = negative ? -f : f;
}

}  // namespace

NumberScan scanNumber(std::string_view text, std::size_t start) {
  Reader r(text, start);
  if (r.peek() == '&') return scanRadix(r);

  NumberScan s;
  bool negative = false;
  if (r.peek() == '+' || r.peek() == '-') {
    negative = r.peek() == '-';
    r.take();
  }
  const Mantissa m = readMantissa(r);
  s.digits = m.digits;
  long long exponent = 0;
  if (s.digits) {
    exponent = readExponent(r);
    if (isTypeMark(r.peek())) r.take();
  }
  s.end = r.end();
  if (m.significant.empty()) return s;  // no digit, or only zeros: the value is 0
  roundToSingle(s, m.significant, m.scale + exponent, negative);
  return s;
}

Single parseNumber(std::string_view text) {
  const NumberScan s = scanNumber(text);
  if (s.overflow) throw BasicError{6};
  return Single(s.value);
}

}  // namespace hestiva::console
