/*
 * Steps a state that is not running, multiplying it by 16807 in two parts split at 65536. The
 * helpers compute in unsigned values because signed overflow is undefined in C++.
 */
#include "model/generator.h"

namespace {

// 32-bit two's-complement arithmetic that wraps on overflow.
std::int32_t wrap(std::uint32_t v) {
  return static_cast<std::int32_t>(v);
}
std::int32_t add(std::int32_t a, std::int32_t b) {
  return wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t sub(std::int32_t a, std::int32_t b) {
  return wrap(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t mul(std::int32_t a, std::int32_t b) {
  return wrap(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace

std::int32_t advanceStateByDecomposition(std::int32_t x) {
  std::int32_t high = x / 65536;
  std::int32_t lowProduct = mul(sub(x, mul(high, 65536)), 16807);
  std::int32_t lowCarry = lowProduct / 65536;
  std::int32_t highProduct = add(mul(high, 16807), lowCarry);
  std::int32_t carry = highProduct / 32768;
  // The modulus comes off first and is added back below if the result is negative: 0 gives
  // -2147483647, then 0; -1 wraps to 2147466842 and stays.
  std::int32_t next = add(add(sub(sub(lowProduct, mul(lowCarry, 65536)), modulus),
                              mul(sub(highProduct, mul(carry, 32768)), 65536)),
                          carry);
  if (next < 0) next = add(next, modulus);
  return next;
}
