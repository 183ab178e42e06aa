// Extended-precision arithmetic in software: a 64-bit significand, every
// operation rounded to nearest with ties to even, as the x87 format does it,
// built from integer operations only, so that every machine gets the same bits.
#ifndef VARNIX_BASE_SOFT_EXTENDED_H
#define VARNIX_BASE_SOFT_EXTENDED_H

#include <cstdint>

enum class SoftKind : std::uint8_t { Zero, Finite, Infinity, NaN };

// A finite value is significand * 2^(exponent - 63), the significand's top bit
// set. The exponent has more range than any value of the program needs, so
// nothing overflows or underflows before rounding to float. There is one NaN,
// the one an invalid operation makes (negative, as the x87 format's default).
struct SoftExtended {
  SoftKind kind;
  bool negative;
  std::int32_t exponent;
  std::uint64_t significand;
};

SoftExtended softFromInteger(std::int32_t value);  // exact
SoftExtended softFromFloat(float value);           // exact; a float NaN becomes the NaN

SoftExtended softAdd(SoftExtended a, SoftExtended b);
SoftExtended softSubtract(SoftExtended a, SoftExtended b);
SoftExtended softMultiply(SoftExtended a, SoftExtended b);
SoftExtended softDivide(SoftExtended a, SoftExtended b);

// Exact comparisons: -0 equals +0, and the NaN is unordered with everything.
bool softLess(SoftExtended a, SoftExtended b);
bool softEqual(SoftExtended a, SoftExtended b);

// Rounded to nearest float, ties to even, with gradual underflow and
// overflow to infinity.
float softToFloat(SoftExtended value);

// Truncated toward zero; INT32_MIN when the NaN or out of range.
std::int32_t softTruncate(SoftExtended value);

// Rounded to an integer, halves away from zero; false when the value is not
// finite or the integer's magnitude is 2^62 or more.
bool softRoundToInteger(SoftExtended value, std::int64_t& result);

// The 128-bit steps that multiplication and division need, exposed so that
// the form built from 64-bit halves can be checked against the compiler's
// 128-bit integers where it has them.
struct Unsigned128 {
  std::uint64_t high, low;
};
Unsigned128 multiplyWide(std::uint64_t a, std::uint64_t b);
Unsigned128 multiplyByHalves(std::uint64_t a, std::uint64_t b);
// (high * 2^64 + low) / divisor for high < divisor and divisor >= 2^63;
// the remainder goes to `remainder`.
std::uint64_t divideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& remainder);
std::uint64_t divideByHalves(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                             std::uint64_t& remainder);

#endif
