// The uniform random generator: multiplier 16807, modulus 2^31 - 1.
#ifndef VARNIX_MODEL_GENERATOR_H
#define VARNIX_MODEL_GENERATOR_H

#include <cstdint>

#include "model/simulation_state.h"

// The next state of the stream; 0 stays 0, and a negative seed takes one
// step through the 32-bit wrap of the portable decomposition.
std::int32_t advanceState(std::int32_t x);

// The state scaled by 2^-31: (0, 1] for a running stream, 0.0 for state 0.
inline Real uniformValue(std::int32_t state) { return static_cast<Real>(state) * 0x1p-31f; }

// Advances the generator one step; the seed is read only while the state is 0.
Real nextUniform(UniformGenerator& generator, std::int32_t seed);

#endif
