// A single-precision value's bits and back, by memcpy: std::bit_cast is not
// in every C++20 library the program is built with.
#ifndef VARNIX_BASE_FLOAT_BITS_H
#define VARNIX_BASE_FLOAT_BITS_H

#include <cstdint>
#include <cstring>

static_assert(sizeof(float) == sizeof(std::uint32_t));

inline std::uint32_t floatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float floatOfBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

#endif
