// The generator and the generation step written plainly, one draw after
// another: the baseline that the fast model is measured and tested against.
#ifndef VARNIX_BENCH_LITERAL_MODEL_H
#define VARNIX_BENCH_LITERAL_MODEL_H

#include <cstdint>

#include "model/simulation_state.h"

// One step by the portable decomposition in 32-bit wrapping arithmetic.
std::int32_t literalAdvanceState(std::int32_t x);

// The state times 2^-31 in extended precision, rounded once to single precision.
Real literalValue(std::int32_t state);

// Takes the seed while the state is 0, steps, returns the value of the new
// state: the state converted to single precision, times 2^-31.
Real literalNextUniform(UniformGenerator& generator, std::int32_t seed);

// The generation step with the same results and side effects as runGeneration.
bool literalRunGeneration(SimulationState& state, std::int32_t g);

// The program's dialogue compiled once more with literalRunGeneration in
// place of runGeneration (bench/CMakeLists.txt); benchmarks only.
void literalRunDialogue(SimulationState& state);

#endif
