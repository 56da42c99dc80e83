// The text forms of numbers. The decimal digits of a single value are worked out exactly (a
// single is a whole number times a power of two, so its decimal expansion is finite) and then
// rounded by hand, so the 8-digit step rounds half up on the exact binary value, as the program
// requires, on every machine.
#include "console/number_forms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hestiva::console {

namespace {

// A positive decimal number: digits (most significant first, no leading zero) x 10^exp.
struct Decimal {
  std::string digits;
  int exp = 0;
};

// The exact decimal expansion of |v| for a finite, non-zero v: its digits, most significant
// first with no leading zero, in a buffer of the greatest length any single needs (the 112
// digits of the smallest one), and the power of ten of the last digit.
struct ExactDigits {
  std::array<char, 16 * 9> buffer;
  std::size_t size = 0;
  int exp = 0;
  std::string_view digits() const { return {buffer.data(), size}; }
};

ExactDigits exactDecimal(float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  const auto biased = static_cast<int>((bits >> 23) & 0xFFu);
  std::uint32_t mantissa = bits & 0x7FFFFFu;
  int binExp = 0;
  if (biased == 0) {
    binExp = -149;  // below the smallest normal: no hidden bit
  } else {
    mantissa |= 0x800000u;
    binExp = biased - 150;
  }
  // The mantissa in little-endian limbs of 9 decimal digits, then multiplied by 2 or by 5 as
  // often as the binary exponent says (m x 2^-k = m x 5^k x 10^-k): by up to 2^30 or 5^13 at a
  // time, which keeps a limb times the factor plus the carry within 64 bits. 13 limbs hold the
  // largest product (2^24 x 5^149).
  constexpr std::uint64_t kLimb = 1000000000;
  std::array<std::uint64_t, 16> limbs{};
  std::size_t used = 0;
  for (std::uint64_t m = mantissa; m != 0; m /= kLimb) limbs[used++] = m % kLimb;
  const bool doubling = binExp >= 0;
  for (int left = doubling ? binExp : -binExp; left > 0;) {
    const int step = std::min(left, doubling ? 30 : 13);
    std::uint64_t factor = 1;
    for (int t = 0; t < step; ++t) factor *= doubling ? 2 : 5;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used; ++i) {
      const std::uint64_t x = limbs[i] * factor + carry;
      limbs[i] = x % kLimb;
      carry = x / kLimb;
    }
    for (; carry != 0; carry /= kLimb) limbs[used++] = carry % kLimb;
    left -= step;
  }
  // The top limb without its leading zeros, every other one as 9 digits.
  ExactDigits out;
  out.exp = doubling ? 0 : binExp;
  char top[9];
  std::size_t topDigits = 0;
  for (std::uint64_t x = limbs[used - 1]; x != 0; x /= 10)
    top[topDigits++] = static_cast<char>('0' + x % 10);
  while (topDigits > 0) out.buffer[out.size++] = top[--topDigits];
  for (std::size_t i = used - 1; i-- > 0;) {
    std::uint64_t x = limbs[i];
    for (std::size_t k = 9; k-- > 0; x /= 10)
      out.buffer[out.size + k] = static_cast<char>('0' + x % 10);
    out.size += 9;
  }
  return out;
}

// Adds one to a string of decimal digits; returns false (and leaves all zeros) on a carry out.
bool incrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return true;
    }
    *it = '0';
  }
  return false;
}

// Rounds digits x 10^exp to exactly n significant digits: the first dropped digit decides, 5 or
// more rounding up. A carry out of the top digit gives 1 followed by zeros and a larger
// exponent. Fewer digits than n are padded with zeros.
Decimal roundToDigits(std::string_view digits, int exp, std::size_t n) {
  Decimal r;
  if (digits.size() <= n) {
    r.digits.assign(digits);
    r.digits.append(n - digits.size(), '0');
    r.exp = exp - static_cast<int>(n - digits.size());
    return r;
  }
  r.digits.assign(digits.substr(0, n));
  r.exp = exp + static_cast<int>(digits.size() - n);
  if (digits[n] >= '5' && !incrementDigits(r.digits)) {
    r.digits.assign(1, '1');
    r.digits.append(n - 1, '0');
    r.exp += 1;
  }
  return r;
}

Decimal roundToDigits(const Decimal& x, std::size_t n) {
  return roundToDigits(x.digits, x.exp, n);
}

// The 8-significant-digit form of |v| (v finite and not zero).
Decimal eightDigits(float v) {
  const ExactDigits x = exactDecimal(v);
  return roundToDigits(x.digits(), x.exp, 8);
}

// A value the program's number can hold: finite, with a magnitude below 2^127. Anything else
// (the IEEE values from 2^127 up, infinities, NaN) has no text form.
bool inSingleRange(float v) {
  return std::isfinite(v) && std::fabs(v) < kSingleLimit;
}

std::string twoDigitExponent(int e) {
  std::string s = e < 0 ? "-" : "+";
  const int a = e < 0 ? -e : e;
  if (a < 10) s += '0';
  s += std::to_string(a);
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Free-form number

std::string freeForm(Single value) {
  const float v = value.value();
  if (v == 0.0f) return " 0";
  if (!inSingleRange(v)) throw BasicError{6};

  // 8 significant digits, then 7 by the eighth, then trailing zeros dropped.
  Decimal x = roundToDigits(eightDigits(v), 7);
  while (x.digits.size() > 1 && x.digits.back() == '0') {
    x.digits.pop_back();
    ++x.exp;
  }
  const int n = static_cast<int>(x.digits.size());
  const int e = x.exp;

  std::string out = v < 0.0f ? "-" : " ";
  if (e >= -7 && n + e <= 7) {
    if (e >= 0) {
      out += x.digits;
      out.append(static_cast<std::size_t>(e), '0');
    } else if (e > -n) {
      out += x.digits.substr(0, static_cast<std::size_t>(n + e));
      out += '.';
      out += x.digits.substr(static_cast<std::size_t>(n + e));
    } else {
      out += '.';
      out.append(static_cast<std::size_t>(-(n + e)), '0');
      out += x.digits;
    }
  } else {
    out += x.digits[0];
    if (n > 1) {
      out += '.';
      out += x.digits.substr(1);
    }
    out += 'E';
    out += twoDigitExponent(e + n - 1);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Print templates

namespace {

struct Field {
  enum class Kind { Text, Number } kind = Kind::Text;
  std::size_t begin = 0;  // index of the field's first character in the template
  std::size_t end = 0;    // index just after it
  // Text fields: the width. Number fields: positions before the point (p) and after it (d).
  std::size_t width = 0;
  int p = 0;
  int d = 0;
  bool point = false;
  bool comma = false;
  bool dollar = false;
};

// A text field at i: a backslash, any number of spaces, a backslash.
std::optional<Field> textFieldAt(std::string_view t, std::size_t i) {
  if (t[i] != '\\') return std::nullopt;
  std::size_t j = i + 1;
  while (j < t.size() && t[j] == ' ') ++j;
  if (j >= t.size() || t[j] != '\\') return std::nullopt;
  Field f;
  f.kind = Field::Kind::Text;
  f.begin = i;
  f.end = j + 1;
  f.width = f.end - f.begin;
  return f;
}

// A numeric field at i: "$$" or "#" starts it; "#" and "," before the point, then "." and "#".
std::optional<Field> numberFieldAt(std::string_view t, std::size_t i) {
  Field f;
  f.kind = Field::Kind::Number;
  f.begin = i;
  std::size_t j = i;
  if (t[i] == '$' && i + 1 < t.size() && t[i + 1] == '$') {
    f.dollar = true;
    f.p = 2;
    j += 2;
  } else if (t[i] != '#') {
    return std::nullopt;
  }
  while (j < t.size() && (t[j] == '#' || t[j] == ',')) {
    if (t[j] == ',') f.comma = true;
    ++f.p;
    ++j;
  }
  if (j < t.size() && t[j] == '.') {
    f.point = true;
    ++j;
    while (j < t.size() && t[j] == '#') {
      ++f.d;
      ++j;
    }
  }
  f.end = j;
  return f;
}

// The first field at or after position i: a text field or else a numeric field at the first
// position that starts one.
std::optional<Field> nextField(std::string_view t, std::size_t i) {
  for (; i < t.size(); ++i) {
    if (t[i] != '\\' && t[i] != '#' && t[i] != '$') continue;  // no field starts here
    if (auto f = textFieldAt(t, i)) return f;
    if (auto f = numberFieldAt(t, i)) return f;
  }
  return std::nullopt;
}

// The magnitude of v rounded to d decimals from its 8-digit form, as a whole number of
// 10^-d units written in decimal without leading zeros ("" for zero).
std::string scaledDigits(float v, int d) {
  if (v == 0.0f) return "";
  const Decimal x = eightDigits(v);
  const int shift = x.exp + d;
  std::string n;
  if (shift >= 0) {
    n = x.digits + std::string(static_cast<std::size_t>(shift), '0');
  } else {
    const int drop = -shift;
    if (drop > 8) return "";
    n = x.digits.substr(0, static_cast<std::size_t>(8 - drop));
    if (x.digits[static_cast<std::size_t>(8 - drop)] >= '5' && !incrementDigits(n)) {
      n = "1" + n;
    }
  }
  const auto first = n.find_first_not_of('0');
  return first == std::string::npos ? "" : n.substr(first);
}

// The "%" form for a number that exceeds its field by 5 positions or more: exponent form within
// the field, the positions before the point less one for the sign filled with digits.
std::string exponentFieldForm(float v, const Field& f) {
  const bool negative = v < 0.0f;
  const int k = std::max(1, f.p - (negative ? 2 : 1));
  const int spaces = std::max(0, f.p - k - (negative ? 1 : 0));
  const Decimal x = roundToDigits(eightDigits(v), static_cast<std::size_t>(k + f.d));
  std::string out = "%";
  out.append(static_cast<std::size_t>(spaces), ' ');
  if (negative) out += '-';
  out += x.digits.substr(0, static_cast<std::size_t>(k));
  if (f.point) {
    out += '.';
    out += x.digits.substr(static_cast<std::size_t>(k));
  }
  out += 'E';
  out += twoDigitExponent(x.exp + f.d);
  return out;
}

std::string formatNumberField(float v, const Field& f) {
  if (!inSingleRange(v)) throw BasicError{6};
  const bool negative = v < 0.0f;
  const std::string n = scaledDigits(v, f.d);
  const int len = static_cast<int>(n.size());
  const int intDigits = std::max(0, len - f.d);
  const int separators = f.comma && intDigits > 0 ? (intDigits - 1) / 3 : 0;
  const int needed = intDigits + separators + (f.dollar ? 1 : 0) + (negative ? 1 : 0);
  if (needed - f.p >= 5) return exponentFieldForm(v, f);

  // Digits of the whole part with separators, then the decimals padded with zeros in front.
  std::string whole;
  for (int i = 0; i < intDigits; ++i) {
    if (f.comma && i > 0 && (intDigits - i) % 3 == 0) whole += ',';
    whole += n[static_cast<std::size_t>(i)];
  }
  std::string decimals = n.substr(static_cast<std::size_t>(intDigits));
  decimals.insert(0, static_cast<std::size_t>(f.d) - decimals.size(), '0');

  std::string out;
  if (needed <= f.p) {
    int spaces = f.p - needed;
    bool leadingZero = false;
    if (intDigits == 0 && spaces > 0) {
      leadingZero = true;
      --spaces;
    }
    out.append(static_cast<std::size_t>(spaces), ' ');
    if (negative) out += '-';
    if (f.dollar) out += '$';
    if (leadingZero) out += '0';
  } else {
    out = "%";
    if (negative) out += '-';
    if (f.dollar) out += '$';
  }
  out += whole;
  if (f.point) {
    out += '.';
    out += decimals;
  }
  return out;
}

std::string formatTextField(const std::string& s, const Field& f) {
  std::string out = s.substr(0, f.width);
  out.append(f.width - out.size(), ' ');
  return out;
}

}  // namespace

std::string formatTemplate(std::string_view tmpl, std::span<const Item> items) {
  // The fields are found as the items need them, one after the other; when they run out, the
  // template is used again from its start.
  const std::optional<Field> first = nextField(tmpl, 0);
  if (!first) throw BasicError{5};

  std::string out(tmpl.substr(0, first->begin));
  std::optional<Field> field = first;
  for (const Item& item : items) {
    if (!field) {
      field = first;
      out += tmpl.substr(0, first->begin);
    }
    const Field f = *field;
    if (f.kind == Field::Kind::Text) {
      const auto* s = std::get_if<std::string>(&item);
      if (s == nullptr) throw BasicError{13};
      out += formatTextField(*s, f);
    } else {
      if (f.p + f.d > 24) throw BasicError{5};
      const auto* x = std::get_if<Single>(&item);
      if (x == nullptr) throw BasicError{13};
      out += formatNumberField(x->value(), f);
    }
    field = nextField(tmpl, f.end);
    const std::size_t literalEnd = field ? field->begin : tmpl.size();
    out += tmpl.substr(f.end, literalEnd - f.end);
  }
  return out;
}

}  // namespace hestiva::console
