// The uniform random generator: multiplier 16807, modulus 2^31 - 1.
#ifndef VARNIX_MODEL_GENERATOR_H
#define VARNIX_MODEL_GENERATOR_H

#include <cstdint>

#include "model/population.h"

// The next state of the stream; 0 stays 0, and a negative seed takes one
// step through the 32-bit wrap of the portable decomposition.
inline std::int32_t advanceState(std::int32_t x);

// The state scaled by 2^-31: (0, 1] for a running stream, 0.0 for state 0.
// Scaling a float by a power of two is exact here, so converting first gives
// the state times 2^-31 rounded once, as the extended arithmetic would.
inline Real uniformValue(std::int32_t state) {
  return static_cast<Real>(state) * 0x1p-31f;
}

// Advances the generator one step; the seed is read only while the state is 0.
inline Real nextUniform(UniformGenerator& generator, std::int32_t seed);

inline constexpr std::int32_t modulus = 2147483647;  // 2^31 - 1
inline constexpr std::uint32_t multiplier = 16807;

// States of a running stream: from one of them every later state is a power
// of the multiplier times it, modulo 2^31 - 1.
constexpr bool isRunningState(std::int32_t x) {
  return x > 0 && x < modulus;
}

// (m x) mod (2^31 - 1) for a running state x and a factor 0 < m < 2^31 - 1.
constexpr std::uint32_t multiplyState(std::uint32_t x, std::uint32_t m);

// 16807^k mod (2^31 - 1): the factor that moves a running state k steps on.
constexpr std::uint32_t multiplierPower(int k);

// private

constexpr std::uint32_t multiplyState(std::uint32_t x, std::uint32_t m) {
  // 2^31 is 1 modulo 2^31 - 1, so the high bits of the product fold onto the
  // low ones; folding twice leaves 1..2^31 - 2, since the product is never a
  // multiple of the prime modulus.
  std::uint64_t product = static_cast<std::uint64_t>(x) * m;
  std::uint64_t folded = (product & 0x7fffffffu) + (product >> 31);
  return static_cast<std::uint32_t>((folded & 0x7fffffffu) + (folded >> 31));
}

constexpr std::uint32_t multiplierPower(int k) {
  std::uint32_t power = 1;
  for (int step = 0; step < k; ++step) power = multiplyState(power, multiplier);
  return power;
}

// The step of a state that is not running (0, a negative seed, 2^31 - 1) as
// the portable decomposition takes it, in 32-bit arithmetic with its wrap.
std::int32_t advanceStateByDecomposition(std::int32_t x);

inline std::int32_t advanceState(std::int32_t x) {
  // A running state: (16807 x) mod (2^31 - 1), the state the decomposition gives too.
  if (isRunningState(x)) {
    return static_cast<std::int32_t>(multiplyState(static_cast<std::uint32_t>(x), multiplier));
  }
  return advanceStateByDecomposition(x);
}

inline Real nextUniform(UniformGenerator& generator, std::int32_t seed) {
  if (generator.state == 0) generator.state = seed;
  generator.state = advanceState(generator.state);
  return uniformValue(generator.state);
}

#endif
