#include "model/generation.h"

#include "model/generator.h"
#include "model/history.h"

namespace {

// Draws N zygotes; counts[k] and alive[k] by genotype AA, AB, BB.
void formZygotes(SimulationState& state, std::int32_t counts[3], std::int32_t alive[3]) {
  UniformGenerator& generator = state.generator;
  const std::int32_t seed = state.seed;
  const Real pool = state.poolFrequencyA;
  const Real F = state.run.F;
  const bool inbred = F > 0;
  const Real death[3] = {state.death.s0, state.death.s1, state.death.s2};
  for (std::int32_t total = 0; total < state.run.N; ++total) {
    Real u1 = nextUniform(generator, seed);
    Real u2 = nextUniform(generator, seed);
    if (inbred && nextUniform(generator, seed) <= F) u2 = u1;  // the second allele copies the first
    int genotype = 2 - (u1 <= pool) - (u2 <= pool);  // AA for two A alleles
    Real survival = nextUniform(generator, seed);
    ++counts[genotype];
    if (!(survival < death[genotype])) ++alive[genotype];
  }
}

}  // namespace

bool runGeneration(SimulationState& state, std::int32_t g) {
  GenerationResult& r = state.result;
  std::int32_t counts[3] = {0, 0, 0};
  std::int32_t alive[3] = {0, 0, 0};
  formZygotes(state, counts, alive);

  r.zygotes = {counts[0], counts[1], counts[2]};
  r.survivors = {alive[0], alive[1], alive[2]};
  r.zygoteTotal = counts[0] + counts[1] + counts[2];

  Wide x = static_cast<Wide>(2 * counts[0] + counts[1]) / static_cast<Wide>(2 * r.zygoteTotal);
  Wide b = 1.0L - x;  // from the unrounded X
  r.freqABefore = static_cast<Real>(x);
  r.freqBBefore = static_cast<Real>(b);
  r.deltaQ = static_cast<Real>(b - static_cast<Wide>(state.previousQ));
  state.previousQ = r.freqBBefore;

  r.survivorTotal = alive[0] + alive[1] + alive[2];
  r.deaths = r.zygoteTotal - r.survivorTotal;
  if (r.survivorTotal == 0) {  // extinct: no frequency after selection exists
    r.freqAAfter = 0;
    r.freqBAfter = 0;
    state.outcome = RunOutcome::Extinction;
    return true;
  }

  Wide y = static_cast<Wide>(2 * alive[0] + alive[1]) / static_cast<Wide>(2 * r.survivorTotal);
  r.freqAAfter = static_cast<Real>(y);
  r.freqBAfter = static_cast<Real>(1.0L - y);
  state.poolFrequencyA = r.freqAAfter;

  recordGeneration(state, g, r.freqBAfter);
  return testAbsorption(state, g, r.freqAAfter, r.freqBAfter);
}
