/*
 * Stores f[B] by generation and detects when either allele's frequency reaches 0. recordGeneration
 * has to store the absorbing generation itself, since testAbsorption fills only the entries after
 * it.
 */
#include "model/history.h"

void recordGeneration(Population& population, std::int32_t g, Real freqBAfter) {
  if (g >= 1 && g <= trajectoryLength) population.trajectory[g - 1] = freqBAfter;
  if (g >= 1 && g <= plotLength) population.plotHistory[g - 1] = freqBAfter;
}

bool testAbsorption(Population& population, std::int32_t g, Real freqAAfter, Real freqBAfter) {
  Wide product = Wide(freqAAfter) * Wide(freqBAfter);  // exact
  population.alleleProduct = static_cast<Real>(product);
  if (product != Wide(0)) {
    population.outcome = RunOutcome::LimitReached;
    return false;
  }
  // Absorption in generation 58 fills entries 58 and 59; from generation 60 on nothing is left to
  // fill.
  for (std::int32_t k = g + 1; k <= plotLength; ++k) population.plotHistory[k - 1] = freqBAfter;
  population.outcome = freqBAfter == 1 ? RunOutcome::Fixation : RunOutcome::Loss;
  return true;
}

std::int32_t trajectoryCountFor(std::int32_t finalGeneration) {
  return finalGeneration > 1 ? finalGeneration - 1 : 0;
}
