// Real numbers: stored as float, evaluated in x87 extended precision.
#ifndef VARNIX_MODEL_REAL_H
#define VARNIX_MODEL_REAL_H

#include <limits>

using Real = float;        // every stored real value
using Wide = long double;  // every real expression is evaluated in this type

static_assert(std::numeric_limits<Real>::digits == 24, "Real must be IEEE single precision");
static_assert(std::numeric_limits<Wide>::digits == 64,
              "real expressions need the 64-bit significand of x87 extended precision");

#endif
