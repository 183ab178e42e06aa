/*
 * Forms a generation zygote by zygote from single draws of the stream, then turns the counts into
 * allele frequencies, the next pool and the history entry. The draws share one generator state
 * inside the population, so their number and order decide every later result. Quotients are formed
 * in Wide and rounded to Real when stored.
 */
#include "reference/literal_model.h"

#include "model/generator.h"
#include "model/history.h"

namespace {

void countGenotype(GenotypeCounts& counts, int genotype) {
  if (genotype == 0) counts.aa += 1;
  if (genotype == 1) counts.ab += 1;
  if (genotype == 2) counts.bb += 1;
}

Real deathProbability(const DeathProbability& death, int genotype) {
  if (genotype == 0) return death.s0;
  if (genotype == 1) return death.s1;
  return death.s2;
}

}  // namespace

// The 32-bit decomposition step by step, for every state: the program's
// own fallback for the states its fast step does not take.
std::int32_t literalAdvanceState(std::int32_t x) {
  return advanceStateByDecomposition(x);
}

Real literalValue(std::int32_t state) {
  // A 32-bit state times a power of two is exact in a 64-bit significand, so the cast does the one
  // rounding.
  return static_cast<Real>(Wide(state) * Wide(0x1p-31f));
}

Real literalNextUniform(UniformGenerator& generator, std::int32_t seed) {
  if (generator.state == 0) generator.state = seed;
  generator.state = literalAdvanceState(generator.state);
  // Converting first and scaling exactly gives the value of literalValue.
  return static_cast<Real>(generator.state) * 0x1p-31f;
}

// Returns true when the run is over: on extinction, or when testAbsorption says so.
bool literalRunGeneration(Population& population, std::int32_t g) {
  GenerationResult& r = population.result;
  r.zygotes = {0, 0, 0};
  r.survivors = {0, 0, 0};
  r.zygoteTotal = 0;
  // The test comes after the body, so one zygote is formed even when N is 0 or less.
  do {
    Real u1 = literalNextUniform(population.generator, population.seed);
    Real u2 = literalNextUniform(population.generator, population.seed);
    if (population.run.F > 0) {
      Real u3 = literalNextUniform(population.generator, population.seed);
      // With inbreeding the second allele copies the first. The third draw is taken when F is
      // above 0, whether or not it leads to a copy.
      if (u3 <= population.run.F) u2 = u1;
    }
    int alleleA = 0;
    if (u1 <= population.poolFrequencyA) alleleA += 1;
    if (u2 <= population.poolFrequencyA) alleleA += 1;
    // Drawn even when the death probability is 0, since skipping it would shift the stream for
    // each later zygote.
    Real u4 = literalNextUniform(population.generator, population.seed);
    int genotype = 2 - alleleA;  // AA, AB, BB
    countGenotype(r.zygotes, genotype);
    if (!(u4 < deathProbability(population.death, genotype))) countGenotype(r.survivors, genotype);
    r.zygoteTotal = r.zygotes.aa + r.zygotes.ab + r.zygotes.bb;
  } while (r.zygoteTotal < population.run.N);

  // Each zygote carries two alleles: counts 3, 4, 3 give (6 + 4) / 20 = 0.5.
  Wide x = Wide(2 * r.zygotes.aa + r.zygotes.ab) / Wide(2 * r.zygoteTotal);
  r.freqABefore = static_cast<Real>(x);
  r.freqBBefore = static_cast<Real>(Wide(1) - x);
  // Uses the unrounded 1 - x, and must come before previousQ is overwritten below.
  r.deltaQ = static_cast<Real>((Wide(1) - x) - Wide(population.previousQ));
  population.previousQ = r.freqBBefore;

  r.survivorTotal = r.survivors.aa + r.survivors.ab + r.survivors.bb;
  r.deaths = r.zygoteTotal - r.survivorTotal;
  // Avoids a division by zero below. The pool frequency stays as it was and no history entry is
  // made.
  if (r.survivorTotal == 0) {  // extinct, as the program treats it
    r.freqAAfter = 0;
    r.freqBAfter = 0;
    population.outcome = RunOutcome::Extinction;
    return true;
  }
  Wide y = Wide(2 * r.survivors.aa + r.survivors.ab) / Wide(2 * r.survivorTotal);
  r.freqAAfter = static_cast<Real>(y);
  r.freqBAfter = static_cast<Real>(Wide(1) - y);
  population.poolFrequencyA = r.freqAAfter;
  recordGeneration(population, g, r.freqBAfter);
  return testAbsorption(population, g, r.freqAAfter, r.freqBAfter);
}
