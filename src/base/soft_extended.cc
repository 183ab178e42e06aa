/*
 * Does binary floating-point arithmetic with a 64-bit significand in integers alone. A finite
 * value is significand * 2^(exponent - 63) with the significand's top bit set, and the
 * comparisons, shifts and divisions here depend on that bit. Integers and floats are converted in
 * exactly; each operation settles NaN, infinity and zero first, then works on a 128-bit
 * intermediate and rounds once, to nearest with ties to even. Conversion to float rounds a second
 * time, to 24 bits or fewer.
 */
#include "base/soft_extended.h"

#include <bit>
#include <limits>
#include <utility>

#include "base/float_bits.h"
#include "base/platform.h"

// The compiler's 128-bit integers where it has them, unless the form built
// from 64-bit halves is asked for (the tests build both).
#if VARNIX_INT128 && !defined(VARNIX_SOFT_HALVES)
#define VARNIX_SOFT_INT128 1
#endif

namespace {

constexpr std::uint64_t topBit = std::uint64_t{1} << 63;

// The IEEE single format.
constexpr int floatFractionBits = 23;
constexpr std::int32_t floatBias = 127;
constexpr std::int32_t smallestNormalExponent = -126;
constexpr std::int32_t subnormalUnitExponent = -149;  // the value of the last fraction bit
constexpr std::uint32_t floatExponentField = 0xff;
constexpr std::uint32_t floatFractionMask = (1u << floatFractionBits) - 1;
constexpr std::uint32_t floatHiddenBit = 1u << floatFractionBits;
constexpr std::uint32_t floatSignBit = 0x80000000u;
constexpr std::uint32_t floatInfinity = floatExponentField << floatFractionBits;
constexpr std::uint32_t floatDefaultNaN = 0xffc00000u;  // negative, as the x87 unit stores it

constexpr SoftExtended zero(bool negative) {
  return {SoftKind::Zero, negative, 0, 0};
}
constexpr SoftExtended infinity(bool negative) {
  return {SoftKind::Infinity, negative, 0, 0};
}
constexpr SoftExtended notANumber() {
  // Every NaN result gets these same fields, whatever the operands held.
  return {SoftKind::NaN, true, 0, topBit | topBit >> 1};
}

// A nonzero magnitude with its top bit anywhere, times 2^(exponent - 63).
SoftExtended normalised(bool negative, std::int32_t exponent, std::uint64_t magnitude) {
  // The magnitude must not be 0, as the shift would then be 64. For the integer 5, given exponent
  // 63, the shift is 61 and the exponent becomes 2: 1.25 * 2^2.
  int shift = std::countl_zero(magnitude);
  return {SoftKind::Finite, negative, exponent - shift, magnitude << shift};
}

// The bits shifted out are ORed into bit 0, so that rounding still sees
// whether anything lay below the kept bits.
Unsigned128 shiftRightSticky(Unsigned128 v, std::int32_t n) {
  // Shifts by 0 and by 64 get cases of their own, because shifting a 64-bit word by 64 is
  // undefined.
  if (n == 0) return v;
  // Everything is shifted out, and a nonzero value leaves just the sticky 1.
  if (n >= 128) return {0, (v.high | v.low) != 0};
  if (n >= 64) {
    std::uint64_t lost = v.low | (n > 64 ? v.high << (128 - n) : 0);
    return {0, (n == 64 ? v.high : v.high >> (n - 64)) | (lost != 0)};
  }
  std::uint64_t lost = v.low << (64 - n);
  return {v.high >> n, (v.low >> n | v.high << (64 - n)) | (lost != 0)};
}

Unsigned128 shiftLeft(Unsigned128 v, int n) {
  // Returning here keeps the last line from shifting by 64. The count must stay below 128, which
  // holds for the leading zeros of a nonzero value.
  if (n == 0) return v;
  if (n >= 64) return {v.low << (n - 64), 0};
  return {v.high << n | v.low >> (64 - n), v.low << n};
}

int leadingZeros(Unsigned128 v) {
  return v.high != 0 ? std::countl_zero(v.high) : 64 + std::countl_zero(v.low);
}

// `v` is nonzero, worth v * 2^(scale - 127). Rounds it to 64 bits.
SoftExtended roundToSignificand(bool negative, std::int32_t scale, Unsigned128 v) {
  // Moving the leading bit to bit 127 puts the 64 bits to keep in the high word and everything to
  // be rounded off in the low word.
  int shift = leadingZeros(v);
  v = shiftLeft(v, shift);
  std::int32_t exponent = scale - shift;
  std::uint64_t kept = v.high;
  // The first dropped bit is worth one half of the last kept bit. The bits under it, a sticky bit
  // included, tell an exact tie from more than half.
  bool roundBit = (v.low & topBit) != 0, below = (v.low << 1) != 0;
  if (roundBit && (below || (kept & 1) != 0)) {
    // Adding 1 to 64 one bits wraps to 0, which stands for 2^64: the top bit alone with the
    // exponent one higher.
    if (++kept == 0) kept = topBit, ++exponent;  // carried into a new power of two
  }
  return {SoftKind::Finite, negative, exponent, kept};
}

bool magnitudeLess(SoftExtended a, SoftExtended b) {
  // The exponent alone decides, because both significands have their top bit set.
  if (a.exponent != b.exponent) return a.exponent < b.exponent;
  return a.significand < b.significand;
}

// Two finite values: their sum when `subtract` is false, else a - b.
SoftExtended addFinite(SoftExtended a, SoftExtended b, bool subtract) {
  bool aNegative = a.negative, bNegative = b.negative != subtract;
  // With the larger magnitude in a, the alignment shift is not negative, the difference below
  // cannot go under zero, and the result takes a's sign.
  if (magnitudeLess(a, b)) {
    std::swap(a, b);
    std::swap(aNegative, bNegative);
  }
  // One bit of headroom for a carry; b aligned below a, its lost bits sticky.
  Unsigned128 x{a.significand >> 1, a.significand << 63};
  Unsigned128 y =
      shiftRightSticky({b.significand >> 1, b.significand << 63}, a.exponent - b.exponent);
  Unsigned128 sum;
  if (aNegative == bNegative) {
    sum.low = x.low + y.low;
    // The low words wrapped exactly when their sum is less than either one, which gives the carry.
    sum.high = x.high + y.high + (sum.low < x.low);
  } else {
    sum.low = x.low - y.low;
    // The comparison is the borrow from the low words.
    sum.high = x.high - y.high - (x.low < y.low);
    if (sum.high == 0 && sum.low == 0) return zero(false);  // exact cancellation is +0
  }
  // The scale is one higher to make up for the headroom bit. For 1 + 1 the two high words of 2^62
  // add to 2^63, no shift is needed, and the exponent is 1: the value 2.
  return roundToSignificand(aNegative, a.exponent + 1, sum);
}

}  // namespace

// Splits each factor into 32-bit digits, so that each of the four partial products fits 64 bits.
Unsigned128 multiplyByHalves(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t mask = 0xffffffffu;
  std::uint64_t aLow = a & mask, aHigh = a >> 32, bLow = b & mask, bHigh = b >> 32;
  std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
  std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  // Collects bits 32 to 63 of the product; what exceeds 32 bits here is carried into the high
  // word.
  std::uint64_t middle = (lowLow >> 32) + (lowHigh & mask) + (highLow & mask);  // below 2^34
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & mask)};
}

// The divisor's top bit must be set and high must be below the divisor, or the quotient would not
// fit 64 bits.
std::uint64_t divideByHalves(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                             std::uint64_t& remainder) {
  // Long division in base 2^32 with a normalised divisor: each quotient digit
  // is estimated from the divisor's top digit and corrected at most twice.
  const std::uint64_t base = std::uint64_t{1} << 32, mask = base - 1;
  std::uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & mask;
  std::uint64_t lowHigh = low >> 32, lowLow = low & mask;

  // Leaving out the divisor's low digit can make the estimate too large but not too small, so the
  // loop needs to correct it downward only.
  std::uint64_t digit1 = high / divisorHigh, rest = high - digit1 * divisorHigh;
  while (digit1 >= base || digit1 * divisorLow > (rest << 32 | lowHigh)) {
    --digit1;
    rest += divisorHigh;
    // From here rest * 2^32 is at least 2^64, more than digit1 * divisorLow can be, so the digit
    // is right. Going on would also overflow the shift in the test.
    if (rest >= base) break;
  }
  // The true difference is below the divisor, so it fits 64 bits and the wrapped subtraction gives
  // it exactly.
  std::uint64_t partial = (high << 32 | lowHigh) - digit1 * divisor;  // modulo 2^64

  std::uint64_t digit0 = partial / divisorHigh;
  rest = partial - digit0 * divisorHigh;
  while (digit0 >= base || digit0 * divisorLow > (rest << 32 | lowLow)) {
    --digit0;
    rest += divisorHigh;
    if (rest >= base) break;
  }
  remainder = (partial << 32 | lowLow) - digit0 * divisor;
  return digit1 << 32 | digit0;
}

#if VARNIX_SOFT_INT128
Unsigned128 multiplyWide(std::uint64_t a, std::uint64_t b) {
  using U128 = UInt128;
  U128 product = static_cast<U128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

std::uint64_t divideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& remainder) {
  using U128 = UInt128;
  U128 dividend = static_cast<U128>(high) << 64 | low;
  // The narrowing loses nothing: the remainder is below the divisor, and the quotient fits as long
  // as high is below the divisor.
  remainder = static_cast<std::uint64_t>(dividend % divisor);
  return static_cast<std::uint64_t>(dividend / divisor);
}
#else
Unsigned128 multiplyWide(std::uint64_t a, std::uint64_t b) {
  return multiplyByHalves(a, b);
}

std::uint64_t divideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& remainder) {
  return divideByHalves(high, low, divisor, remainder);
}
#endif

SoftExtended softFromInteger(std::int32_t value) {
  if (value == 0) return zero(false);
  bool negative = value < 0;
  // Widened before the sign change, since the magnitude of INT32_MIN, 2^31, does not fit 32 signed
  // bits.
  std::uint64_t magnitude = negative ? -static_cast<std::int64_t>(value) : value;
  return normalised(negative, 63, magnitude);
}

SoftExtended softFromFloat(float value) {
  const std::uint32_t bits = floatBits(value);
  bool negative = (bits >> 31) != 0;
  auto field = static_cast<std::int32_t>(bits >> floatFractionBits & floatExponentField);
  std::uint64_t fraction = bits & floatFractionMask;
  // Only the kind of a NaN survives; its sign and payload are replaced by the default ones.
  if (field == floatExponentField) return fraction == 0 ? infinity(negative) : notANumber();
  if (field == 0) {
    if (fraction == 0) return zero(negative);
    // Subnormals have no hidden bit and become normalised here: fraction 1 gets exponent -86 - 63
    // = -149.
    return normalised(negative, subnormalUnitExponent + 63, fraction);  // fraction * 2^-149
  }
  // The hidden bit moves from bit 23 to bit 63. For 0.5f the field is 126, so the exponent is -1
  // and the significand is the top bit alone.
  return {SoftKind::Finite, negative, field - floatBias,
          (fraction | floatHiddenBit) << (63 - floatFractionBits)};
}

SoftExtended softAdd(SoftExtended a, SoftExtended b) {
  if (a.kind == SoftKind::NaN || b.kind == SoftKind::NaN) return notANumber();
  if (a.kind == SoftKind::Infinity) {
    // Infinities of opposite sign have no sum.
    if (b.kind == SoftKind::Infinity && a.negative != b.negative) return notANumber();
    return a;
  }
  if (b.kind == SoftKind::Infinity) return b;
  if (a.kind == SoftKind::Zero) {
    // The sum of two zeros is negative only when both are.
    if (b.kind == SoftKind::Zero) return zero(a.negative && b.negative);
    return b;
  }
  if (b.kind == SoftKind::Zero) return a;
  return addFinite(a, b, false);
}

SoftExtended softSubtract(SoftExtended a, SoftExtended b) {
  // Subtracts by adding the negated operand; b is a copy, so the caller's value keeps its sign.
  if (b.kind != SoftKind::NaN) b.negative = !b.negative;
  return softAdd(a, b);
}

// The exponents' sum plus 1 is the scale because the product of two significands may reach bit
// 127. For 1 * 1 the product is 2^126, the shift is 1 and the exponent returns to 0.
SoftExtended softMultiply(SoftExtended a, SoftExtended b) {
  if (a.kind == SoftKind::NaN || b.kind == SoftKind::NaN) return notANumber();
  bool negative = a.negative != b.negative;
  if (a.kind == SoftKind::Infinity || b.kind == SoftKind::Infinity) {
    // Tested before the plain zero case below, which would otherwise give 0 for infinity times
    // zero.
    if (a.kind == SoftKind::Zero || b.kind == SoftKind::Zero) return notANumber();
    return infinity(negative);
  }
  if (a.kind == SoftKind::Zero || b.kind == SoftKind::Zero) return zero(negative);
  // The product of two significands lies in [2^126, 2^128).
  return roundToSignificand(negative, a.exponent + b.exponent + 1,
                            multiplyWide(a.significand, b.significand));
}

SoftExtended softDivide(SoftExtended a, SoftExtended b) {
  if (a.kind == SoftKind::NaN || b.kind == SoftKind::NaN) return notANumber();
  bool negative = a.negative != b.negative;
  if (a.kind == SoftKind::Infinity) {
    return b.kind == SoftKind::Infinity ? notANumber() : infinity(negative);
  }
  if (b.kind == SoftKind::Infinity) return zero(negative);
  // A nonzero value over zero is an infinity signed by both operands, so 1 / -0 is negative
  // infinity.
  if (b.kind == SoftKind::Zero) return a.kind == SoftKind::Zero ? notANumber() : infinity(negative);
  if (a.kind == SoftKind::Zero) return zero(negative);

  // The dividend's significand, placed so that the quotient has exactly 64
  // bits: a * 2^63 / b when a >= b, else a * 2^64 / b.
  bool notBelow = a.significand >= b.significand;
  // Either choice keeps high below the divisor, as divideWide needs. For 1 / 3 the significands
  // are 2^63 and 3 * 2^62, so high is 2^63, low is 0 and the exponent is 0 - 1 - 1 = -2.
  std::uint64_t high = notBelow ? a.significand >> 1 : a.significand;
  std::uint64_t low = notBelow ? a.significand << 63 : 0;
  std::uint64_t remainder;
  std::uint64_t quotient = divideWide(high, low, b.significand, remainder);
  std::int32_t exponent = a.exponent - b.exponent - (notBelow ? 0 : 1);
  // The rest is remainder / divisor, below 1: compare it with one half.
  std::uint64_t other = b.significand - remainder;
  // Comparing with the complement avoids doubling the remainder, which could overflow. In 1 / 3
  // the remainder is 2^63 and the complement 2^62, so the quotient is rounded up.
  if (remainder > other || (remainder == other && (quotient & 1) != 0)) {
    if (++quotient == 0) quotient = topBit, ++exponent;
  }
  return {SoftKind::Finite, negative, exponent, quotient};
}

bool softLess(SoftExtended a, SoftExtended b) {
  if (a.kind == SoftKind::NaN || b.kind == SoftKind::NaN) return false;
  // Zeros of either sign are equal, so this must precede the sign test, which would put -0 below
  // +0.
  if (a.kind == SoftKind::Zero && b.kind == SoftKind::Zero) return false;
  if (a.negative != b.negative) return a.negative;
  // Same sign: order the magnitudes, zero below finite below infinity.
  auto rank = [](SoftExtended v) { return static_cast<int>(v.kind); };
  bool magnitudeBelow;
  if (rank(a) != rank(b)) {
    magnitudeBelow = rank(a) < rank(b);
  } else if (a.kind != SoftKind::Finite) {
    return false;  // two infinities of one sign
  } else if (!magnitudeLess(a, b) && !magnitudeLess(b, a)) {
    return false;
  } else {
    magnitudeBelow = magnitudeLess(a, b);
  }
  // Equal values have returned already, so for negatives "not below" means a larger magnitude: -3
  // is less than -2.
  return a.negative ? !magnitudeBelow : magnitudeBelow;
}

bool softEqual(SoftExtended a, SoftExtended b) {
  if (a.kind == SoftKind::NaN || b.kind == SoftKind::NaN) return false;
  if (a.kind == SoftKind::Zero || b.kind == SoftKind::Zero) return a.kind == b.kind;
  // Normalisation gives each finite value one exponent and one significand, so comparing the
  // fields is enough.
  return a.kind == b.kind && a.negative == b.negative &&
         (a.kind == SoftKind::Infinity ||
          (a.exponent == b.exponent && a.significand == b.significand));
}

float softToFloat(SoftExtended value) {
  std::uint32_t sign = value.negative ? floatSignBit : 0;
  std::uint32_t bits;
  if (value.kind == SoftKind::NaN) {
    bits = floatDefaultNaN;
  } else if (value.kind == SoftKind::Infinity) {
    bits = sign | floatInfinity;
  } else if (value.kind == SoftKind::Zero) {
    bits = sign;
  } else {
    // Normal floats keep 24 bits; below 2^-126 the grid is fixed at 2^-149.
    constexpr int normalBits = floatFractionBits + 1;
    // Below the normal range each lower exponent costs one bit: -127 keeps 23, -149 keeps 1, -150
    // keeps none.
    std::int32_t keep = value.exponent >= smallestNormalExponent
                            ? normalBits
                            : value.exponent - subnormalUnitExponent + 1;
    std::uint64_t units;
    if (keep < 0) {
      // The value is below 2^-150, less than half the smallest subnormal, and becomes a zero with
      // its sign.
      units = 0;
    } else if (keep == 0) {  // between 0 and 2^-149: above one half rounds up
      // The top bit alone is exactly 2^-150, a tie that goes to the even 0.
      units = value.significand > topBit ? 1 : 0;
    } else {
      int drop = 64 - keep;
      units = value.significand >> drop;
      std::uint64_t rest = value.significand & ((std::uint64_t{1} << drop) - 1);
      std::uint64_t half = std::uint64_t{1} << (drop - 1);
      // For 1 + 2^-24 the rest is exactly half and the units 2^23 are even, so the result is 1.
      if (rest > half || (rest == half && (units & 1) != 0)) ++units;
    }
    if (keep < normalBits) {
      // A subnormal rounded up to 2^23 units sets the exponent field to 1 by itself, which is the
      // right encoding.
      bits = sign | static_cast<std::uint32_t>(units);  // 2^23 units is the smallest normal
    } else if (value.exponent > floatBias) {
      bits = sign | floatInfinity;
    } else {
      // A carry into 2^24 units moves on to the next exponent, or to infinity.
      bits = sign + (static_cast<std::uint32_t>(value.exponent + floatBias) << floatFractionBits) +
             static_cast<std::uint32_t>(units - floatHiddenBit);
    }
  }
  return floatOfBits(bits);
}

std::int32_t softTruncate(SoftExtended value) {
  constexpr std::int32_t invalid = std::numeric_limits<std::int32_t>::min();
  if (value.kind == SoftKind::Zero) return 0;
  // NaN and infinities give INT32_MIN, which is also the result for a true -2^31, so a caller
  // cannot tell them apart by the result.
  if (value.kind != SoftKind::Finite) return invalid;
  if (value.exponent < 0) return 0;
  if (value.exponent > 31) return invalid;
  // Drops the fraction bits: 3.75 has exponent 1, and the shift by 62 leaves 3.
  std::uint64_t magnitude = value.significand >> (63 - value.exponent);
  // Exponent 31 is let through above for the sake of -2^31, the one magnitude of that size that
  // fits.
  if (value.negative)
    return magnitude <= std::uint64_t{1} << 31
               ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
               : invalid;
  return magnitude < std::uint64_t{1} << 31 ? static_cast<std::int32_t>(magnitude) : invalid;
}

bool softRoundToInteger(SoftExtended value, std::int64_t& result) {
  if (value.kind == SoftKind::Zero) {
    result = 0;
    return true;
  }
  // On failure the result is left untouched.
  if (value.kind != SoftKind::Finite || value.exponent >= 62) return false;
  std::uint64_t magnitude = 0;
  // A smaller exponent means a magnitude below one half, which rounds to 0.
  if (value.exponent >= -1) {
    int drop = 63 - value.exponent;  // 2 to 64
    // For exponent -1 the whole significand is fraction and a shift by 64 would be undefined.
    // There the rest is at least half, so 0.5 becomes 1 and -0.5 becomes -1.
    magnitude = drop == 64 ? 0 : value.significand >> drop;
    std::uint64_t half = std::uint64_t{1} << (drop - 1);
    std::uint64_t rest = drop == 64 ? value.significand : value.significand & (2 * half - 1);
    if (rest >= half) ++magnitude;  // halves away from zero
  }
  // Rounding up can reach 2^62 from a value just under it, which the exponent test above let
  // through.
  if (magnitude >= std::uint64_t{1} << 62) return false;
  result =
      value.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}
