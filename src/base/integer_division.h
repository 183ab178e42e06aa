// Integer division rounded toward minus infinity, where `/` truncates toward zero.
#ifndef VARNIX_BASE_INTEGER_DIVISION_H
#define VARNIX_BASE_INTEGER_DIVISION_H

#include <cstdint>

// a / b rounded down; the divisor is positive.
constexpr std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

#endif
