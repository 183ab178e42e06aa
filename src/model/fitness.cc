/*
 * Scales three fitness values by their largest and passes the resulting death probabilities on to
 * selection; setFitness does both, while startRun brings values already normalised and needs only
 * setDeathProbabilities.
 */
#include "model/fitness.h"

#include "model/zygote_run.h"

Real largestFitness(Real W0, Real W1, Real W2) {
  Real largest = W0;
  if (W1 > largest) largest = W1;
  if (W2 > largest) largest = W2;
  return largest;
}

RelativeFitness normaliseFitness(Real W0, Real W1, Real W2) {
  const Wide largest(largestFitness(W0, W1, W2)), one(1);
  RelativeFitness r{};
  // Fitness 2, 1, 0.5 becomes 1, 0.5, 0.25, with death probabilities 0, 0.5, 0.75.
  r.W0 = rounded(Wide(W0) / largest);
  r.W1 = rounded(Wide(W1) / largest);
  r.W2 = rounded(Wide(W2) / largest);
  // Taken from the rounded fitness, so they match the values stored in the run.
  r.death = {rounded(one - Wide(r.W0)), rounded(one - Wide(r.W1)), rounded(one - Wide(r.W2))};
  return r;
}

void setFitness(Population& population, Real W0, Real W1, Real W2) {
  const RelativeFitness fitness = normaliseFitness(W0, W1, W2);
  population.run.W0 = fitness.W0;
  population.run.W1 = fitness.W1;
  population.run.W2 = fitness.W2;
  setDeathProbabilities(population, fitness.death);
}

// The kernel compares survival states with these bounds in place of the
// probabilities (StateBounds): they change only here, with the probabilities.
void setDeathProbabilities(Population& population, const DeathProbability& death) {
  population.death = death;
  // The zeros only fill the pool and F arguments: currentBounds sets those two bounds each
  // generation, so just the death bounds are copied.
  const StateBounds bounds = stateBounds(0, 0, death);
  for (int genotype = 0; genotype < 3; ++genotype)
    population.bounds.death[genotype] = bounds.death[genotype];
}
