/*
 * Scales the three fitnesses so that the largest becomes 1 and derives death probabilities from
 * them, or goes back from death probabilities to fitnesses. Differences and quotients are taken in
 * Wide and rounded to Real when stored.
 */
#include "model/fitness.h"

#include "model/zygote_run.h"

namespace {

Real rounded(Wide value) {
  return static_cast<Real>(value);
}

}  // namespace

Real largestFitness(Real W0, Real W1, Real W2) {
  Real largest = W0;
  if (W1 > largest) largest = W1;
  if (W2 > largest) largest = W2;
  return largest;
}

void setFitness(Population& population, Real W0, Real W1, Real W2) {
  RunParameters& run = population.run;
  const Wide largest(largestFitness(W0, W1, W2)), one(1);
  run.W0 = rounded(Wide(W0) / largest);
  run.W1 = rounded(Wide(W1) / largest);
  run.W2 = rounded(Wide(W2) / largest);
  // Taken from the fitness already rounded in run, not from the quotient: 2, 1, 1 is stored as 1,
  // 0.5, 0.5 and gives 0, 0.5, 0.5.
  setDeathProbabilities(population, {rounded(one - Wide(run.W0)), rounded(one - Wide(run.W1)),
                                     rounded(one - Wide(run.W2))});
}

// The kernel compares survival states with these bounds in place of the
// probabilities (StateBounds): they change only here, with the probabilities.
void setDeathProbabilities(Population& population, const DeathProbability& death) {
  population.death = death;
  // Only the death bounds are kept from this result; runGenerationBy renews the other two before
  // it calls the kernel.
  const StateBounds bounds = stateBounds(0, 0, death);
  for (int genotype = 0; genotype < 3; ++genotype)
    population.bounds.death[genotype] = bounds.death[genotype];
}

void takeFitnessOfDeathProbabilities(Population& population) {
  RunParameters& run = population.run;
  const DeathProbability& death = population.death;
  const Wide one(1);
  run.W0 = rounded(one - Wide(death.s0));
  run.W1 = rounded(one - Wide(death.s1));
  run.W2 = rounded(one - Wide(death.s2));
}
