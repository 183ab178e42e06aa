// Real numbers: stored as float; every real expression is evaluated in
// `Wide`, with a 64-bit significand, rounded to nearest with ties to even, and
// rounded to float (nearest, ties to even) when it is stored. Where long double
// is the x87 extended format the hardware does it; elsewhere, or when the
// build asks for it (VARNIX_SOFT_EXTENDED), the software form does.
#ifndef VARNIX_BASE_REAL_H
#define VARNIX_BASE_REAL_H

#include <cfloat>
#include <cstdint>
#include <limits>

#include "base/platform.h"
#include "base/soft_extended.h"

using Real = float;  // every stored real value

static_assert(std::numeric_limits<Real>::is_iec559 && std::numeric_limits<Real>::digits == 24,
              "Real must be IEEE single precision");

#if !defined(VARNIX_SOFT_EXTENDED) && VARNIX_X87 && LDBL_MANT_DIG == 64
#define VARNIX_X87_EXTENDED 1
#endif

// Conversions in are exact and explicit; the conversion out to Real is the
// rounding of a store.
struct Wide {
  explicit Wide(std::int32_t value);
  explicit Wide(Real value);
  explicit operator Real() const;

#if VARNIX_X87_EXTENDED
  using Representation = long double;
#else
  using Representation = SoftExtended;
#endif
  struct FromRepresentation {};  // for the operators' results
  Wide(FromRepresentation, Representation v) : value(v) {}
  Representation value;  // read by the operators only
};

Wide operator+(Wide a, Wide b);
Wide operator-(Wide a, Wide b);
Wide operator*(Wide a, Wide b);
Wide operator/(Wide a, Wide b);
bool operator<(Wide a, Wide b);
bool operator==(Wide a, Wide b);
inline bool operator>(Wide a, Wide b) {
  return b < a;
}
inline bool operator<=(Wide a, Wide b) {
  return a < b || a == b;
}
inline bool operator>=(Wide a, Wide b) {
  return b <= a;
}

// The value stored: rounded to Real, nearest with ties to even.
inline Real rounded(Wide value) {
  return static_cast<Real>(value);
}

// Truncated toward zero (the plot's pixel rows); INT32_MIN when the value is
// not a number or out of range.
std::int32_t truncateToInteger(Wide value);

// Rounded to an integer, halves away from zero (the number writer); false
// when the value is not finite or the integer's magnitude is 2^62 or more.
bool roundToInteger(Wide value, std::int64_t& result);

// private

#if VARNIX_X87_EXTENDED

static_assert(std::numeric_limits<long double>::digits == 64);

inline Wide::Wide(std::int32_t v) : value(v) {}
inline Wide::Wide(Real v) : value(v) {}
inline Wide::operator Real() const {
  return static_cast<Real>(value);
}

inline Wide wideOf(long double v) {
  return Wide(Wide::FromRepresentation{}, v);
}
inline Wide operator+(Wide a, Wide b) {
  return wideOf(a.value + b.value);
}
inline Wide operator-(Wide a, Wide b) {
  return wideOf(a.value - b.value);
}
inline Wide operator*(Wide a, Wide b) {
  return wideOf(a.value * b.value);
}
inline Wide operator/(Wide a, Wide b) {
  return wideOf(a.value / b.value);
}
inline bool operator<(Wide a, Wide b) {
  return a.value < b.value;
}
inline bool operator==(Wide a, Wide b) {
  return a.value == b.value;
}

inline std::int32_t truncateToInteger(Wide w) {
  // Inside (-2^31 - 1, 2^31) the truncation fits; NaN fails both tests.
  if (!(w.value > -2147483649.0L && w.value < 2147483648.0L))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(w.value);
}

inline bool roundToInteger(Wide w, std::int64_t& result) {
  long double v = w.value;
  if (!(v > -0x1p62L && v < 0x1p62L)) return false;  // NaN fails too
  long double magnitude = v < 0 ? -v : v;
  auto units = static_cast<std::int64_t>(magnitude);                 // truncated
  if (magnitude - static_cast<long double>(units) >= 0.5L) ++units;  // the difference is exact
  if (units >= std::int64_t{1} << 62) return false;
  result = v < 0 ? -units : units;
  return true;
}

#else

inline Wide::Wide(std::int32_t v) : value(softFromInteger(v)) {}
inline Wide::Wide(Real v) : value(softFromFloat(v)) {}
inline Wide::operator Real() const {
  return softToFloat(value);
}

inline Wide wideOf(SoftExtended v) {
  return Wide(Wide::FromRepresentation{}, v);
}
inline Wide operator+(Wide a, Wide b) {
  return wideOf(softAdd(a.value, b.value));
}
inline Wide operator-(Wide a, Wide b) {
  return wideOf(softSubtract(a.value, b.value));
}
inline Wide operator*(Wide a, Wide b) {
  return wideOf(softMultiply(a.value, b.value));
}
inline Wide operator/(Wide a, Wide b) {
  return wideOf(softDivide(a.value, b.value));
}
inline bool operator<(Wide a, Wide b) {
  return softLess(a.value, b.value);
}
inline bool operator==(Wide a, Wide b) {
  return softEqual(a.value, b.value);
}

inline std::int32_t truncateToInteger(Wide w) {
  return softTruncate(w.value);
}
inline bool roundToInteger(Wide w, std::int64_t& result) {
  return softRoundToInteger(w.value, result);
}

#endif

#endif
