#include "model/generation.h"

#include <algorithm>
#include <cstdint>

#include "model/generator.h"
#include "model/history.h"
#include "model/zygote_run.h"

namespace {

void countGenotype(GenotypeCounts& counts, int genotype) {
  if (genotype == 0) ++counts.aa;
  if (genotype == 1) ++counts.ab;
  if (genotype == 2) ++counts.bb;
}

// One zygote drawn call by call, for a stream that is not yet running:
// state 0 reads the seed at every draw, and a negative seed's first step wraps.
void formZygote(Population& population, GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  UniformGenerator& generator = population.generator;
  const std::int32_t seed = population.seed;
  const Real pool = population.poolFrequencyA;
  const Real F = population.run.F;
  const Real death[3] = {population.death.s0, population.death.s1, population.death.s2};
  Real u1 = nextUniform(generator, seed);
  Real u2 = nextUniform(generator, seed);
  if (F > 0 && nextUniform(generator, seed) <= F) u2 = u1;  // the second allele copies the first
  int genotype = 2 - (u1 <= pool) - (u2 <= pool);           // AA for two A alleles
  Real survival = nextUniform(generator, seed);
  countGenotype(zygotes, genotype);
  if (!(survival < death[genotype])) countGenotype(survivors, genotype);
}

// The bounds of this generation: the pool's and F's anew, the death
// probabilities' as setDeathProbabilities left them.
const StateBounds& currentBounds(Population& population) {
  StateBounds& bounds = population.bounds;
  bounds.alleleA = boundAtMost(population.poolFrequencyA);
  bounds.copy = boundAtMost(population.run.F);
  return bounds;
}

// Draws the generation's zygotes: one by one until the stream runs, then in blocks.
void formZygotes(ZygoteKernel kernel, Population& population, GenotypeCounts& zygotes,
                 GenotypeCounts& survivors) {
  const std::int32_t total = std::max(population.run.N, 1);  // the test follows each zygote
  std::int32_t formed = 0;
  for (; formed < total && !isRunningState(population.generator.state); ++formed)
    formZygote(population, zygotes, survivors);
  if (formed == total) return;
  const int draws = population.run.F > 0 ? 4 : 3;
  population.generator.state =
      formZygoteRunBy(kernel, population.generator.state, total - formed, draws,
                      currentBounds(population), zygotes, survivors);
}

}  // namespace

bool runGeneration(Population& population, std::int32_t g) {
  return runGenerationBy(fastestKernel(), population, g);
}

bool runGenerationBy(ZygoteKernel kernel, Population& population, std::int32_t g) {
  GenerationResult& r = population.result;
  r.zygotes = {0, 0, 0};
  r.survivors = {0, 0, 0};
  formZygotes(kernel, population, r.zygotes, r.survivors);
  const GenotypeCounts& counts = r.zygotes;
  const GenotypeCounts& alive = r.survivors;
  r.zygoteTotal = counts.aa + counts.ab + counts.bb;

  Wide x = Wide(2 * counts.aa + counts.ab) / Wide(2 * r.zygoteTotal);
  Wide b = Wide(1) - x;  // from the unrounded X
  r.freqABefore = static_cast<Real>(x);
  r.freqBBefore = static_cast<Real>(b);
  r.deltaQ = static_cast<Real>(b - Wide(population.previousQ));
  population.previousQ = r.freqBBefore;

  r.survivorTotal = alive.aa + alive.ab + alive.bb;
  r.deaths = r.zygoteTotal - r.survivorTotal;
  if (r.survivorTotal == 0) {  // extinct: no frequency after selection exists
    r.freqAAfter = 0;
    r.freqBAfter = 0;
    population.outcome = RunOutcome::Extinction;
    return true;
  }

  Wide y = Wide(2 * alive.aa + alive.ab) / Wide(2 * r.survivorTotal);
  r.freqAAfter = static_cast<Real>(y);
  r.freqBAfter = static_cast<Real>(Wide(1) - y);
  population.poolFrequencyA = r.freqAAfter;

  recordGeneration(population, g, r.freqBAfter);
  return testAbsorption(population, g, r.freqAAfter, r.freqBAfter);
}
