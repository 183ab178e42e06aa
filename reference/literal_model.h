// The generator and the generation step written plainly, one draw after
// another: the baseline that the fast model is measured and tested against.
#ifndef VARNIX_REFERENCE_LITERAL_MODEL_H
#define VARNIX_REFERENCE_LITERAL_MODEL_H

#include <cstdint>

#include "model/population.h"

// One step by the portable decomposition in 32-bit wrapping arithmetic.
std::int32_t literalAdvanceState(std::int32_t x);

// The state times 2^-31 in extended precision, rounded once to single precision.
Real literalValue(std::int32_t state);

// Takes the seed while the state is 0, steps, returns the value of the new
// state: the state converted to single precision, times 2^-31.
Real literalNextUniform(UniformGenerator& generator, std::int32_t seed);

// The generation step with the same results and side effects as runGeneration.
// A GenerationStep that the dialogue can take in place of runGeneration.
bool literalRunGeneration(Population& population, std::int32_t g);

#endif
