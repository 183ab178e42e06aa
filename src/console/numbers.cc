#include "console/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void fillAsterisks(char* out, int width) {
  std::memset(out, '*', static_cast<std::size_t>(width));
}

// Right-justifies `text` (of `length` characters) in `width` columns.
void justify(char* out, int width, const char* text, int length) {
  if (length > width) {
    fillAsterisks(out, width);
    return;
  }
  std::memset(out, ' ', static_cast<std::size_t>(width - length));
  std::memcpy(out + (width - length), text, static_cast<std::size_t>(length));
}

// Digits of `magnitude` into the end of `end`, the place after the last
// digit; returns where they start.
char* putDigits(char* end, std::uint64_t magnitude, int minimumDigits) {
  char* p = end;
  int count = 0;
  while (magnitude != 0 || count < minimumDigits) {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++count;
  }
  return p;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Value of `c` as a digit of any base up to 36, or 99.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The largest single value, 2^128 - 2^104, written out in full.
constexpr std::string_view largestRealDigits = "340282346638528859811704183484516925440";

// Is the exact value digits x 10^exponent (digits without leading zeros)
// above the largest single value? Decided before rounding: a value above it
// that would round down to it is out of range all the same.
bool exceedsLargestReal(std::string_view digits, long exponent) {
  const long integerDigits = static_cast<long>(digits.size()) + exponent;
  const auto largestDigits = static_cast<long>(largestRealDigits.size());
  if (integerDigits != largestDigits) return integerDigits > largestDigits;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    char largest = k < largestRealDigits.size() ? largestRealDigits[k] : '0';
    if (digits[k] != largest) return digits[k] > largest;
  }
  return false;  // exactly the largest
}

}  // namespace

void formatInteger(char* out, int width, std::int32_t value) {
  char buffer[16];
  char* end = buffer + sizeof buffer;
  std::uint64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  char* p = putDigits(end, magnitude, 1);
  if (value < 0) *--p = '-';
  justify(out, width, p, static_cast<int>(end - p));
}

void formatFixed(char* out, int width, int decimals, Real value) {
  // A float has 24 significant bits and 10^decimals at most 27 more, so the
  // scaled value is exact in the 64-bit significand and the rounding sees the
  // true halves.
  static constexpr std::int32_t powers[] = {1,      10,      100,      1000,     10000,
                                            100000, 1000000, 10000000, 100000000};
  if (decimals < 0 || decimals > 8) {
    fillAsterisks(out, width);
    return;
  }
  std::int64_t units;
  if (!roundToInteger(Wide(value) * Wide(powers[decimals]), units)) {  // wider than any field
    fillAsterisks(out, width);
    return;
  }
  bool negative = units < 0;  // a value that rounds to zero is never negative
  std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-units) : units;
  auto unit = static_cast<std::uint64_t>(powers[decimals]);

  char buffer[48];
  char* end = buffer + sizeof buffer;
  char* p = putDigits(end, magnitude % unit, decimals);
  *--p = '.';
  p = putDigits(p, magnitude / unit, 0);  // no leading zero before the point
  if (negative) *--p = '-';
  justify(out, width, p, static_cast<int>(end - p));
}

ConsoleError parseInteger(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  std::uint64_t magnitude = 0;
  bool overflow = false;
  std::size_t digitsStart = i;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (magnitude >= (1ull << 31)) overflow = true, magnitude = 1ull << 31;
  }
  if (i < text.size() && text[i] == '#') {  // radix form: r#digits, r empty means 16
    std::uint64_t radix = i == digitsStart ? 16 : magnitude;
    if (overflow || radix < 2 || radix > 36) return ConsoleError::InvalidInteger;
    ++i;
    if (i == text.size()) return ConsoleError::InvalidInteger;
    magnitude = 0;
    for (; i < text.size(); ++i) {
      auto digit = static_cast<std::uint64_t>(digitValue(text[i]));
      if (digit >= radix) return ConsoleError::InvalidInteger;
      magnitude = magnitude * radix + digit;
      if (magnitude >= (1ull << 31)) overflow = true, magnitude = 1ull << 31;
    }
  }
  if (i != text.size()) return ConsoleError::InvalidInteger;
  if (overflow) return ConsoleError::IntegerOverflow;
  auto signedMagnitude = static_cast<std::int32_t>(magnitude);
  value = negative ? -signedMagnitude : signedMagnitude;
  return ConsoleError::None;
}

namespace {

// The exponent that may follow a mantissa at text[i]: a letter (E, e, D or
// d) and an integer with or without its sign, or a sign and digits; `i` is
// left after it. False when a letter or a sign has no digits after it.
bool takeExponent(std::string_view text, std::size_t& i, long& exponent) {
  if (i == text.size()) return true;
  char c = text[i];
  bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd';
  bool signedForm = (c == '+' || c == '-') && i + 1 < text.size() && isDigit(text[i + 1]);
  if (!letter && !signedForm) return true;
  if (letter) ++i;  // the signed form's sign is the exponent's own
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
  if (i == text.size() || !isDigit(text[i])) return false;
  for (; i < text.size() && isDigit(text[i]); ++i)
    if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
  if (negativeExponent) exponent = -exponent;
  return true;
}

}  // namespace

ConsoleError parseFixed(std::string_view text, int decimals, Real& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The mantissa's digits without leading zeros, and where the point stood.
  char digits[160];
  std::size_t digitCount = 0;
  bool anyDigit = false, point = false;
  long fractionDigits = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (isDigit(c)) {
      anyDigit = true;
      if (point) ++fractionDigits;
      if (digitCount > 0 || c != '0') {
        if (digitCount == sizeof digits) return ConsoleError::InvalidReal;  // wider than any line
        digits[digitCount++] = c;
      }
    } else {
      break;
    }
  }

  long exponent = 0;
  if (!takeExponent(text, i, exponent) || i != text.size()) return ConsoleError::InvalidReal;

  if (!anyDigit || digitCount == 0) {  // no digits, or only zeros
    value = negative && anyDigit ? -0.0f : 0.0f;
    return ConsoleError::None;
  }
  // Without a point the last `decimals` digits typed are decimals.
  exponent -= point ? fractionDigits : decimals;
  if (exceedsLargestReal(std::string_view(digits, digitCount), exponent))
    return ConsoleError::OutOfRange;

  // strtof rounds the exact decimal value once to the nearest float.
  char number[200];
  std::size_t n = 0;
  if (negative) number[n++] = '-';
  std::memcpy(number + n, digits, digitCount);
  n += digitCount;
  n += static_cast<std::size_t>(std::snprintf(number + n, sizeof number - n, "e%ld", exponent));
  errno = 0;
  float result = std::strtof(number, nullptr);
  if (std::isinf(result)) return ConsoleError::OutOfRange;
  value = result;
  return ConsoleError::None;
}
