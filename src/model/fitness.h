// The run's fitness and the death probabilities selection uses, kept
// together: the relative fitness, 1 minus it as the death probability of
// each genotype, and the kernel's bounds of those probabilities.
#ifndef VARNIX_MODEL_FITNESS_H
#define VARNIX_MODEL_FITNESS_H

#include "model/population.h"

// Fitness relative to the largest, with the death probabilities 1 minus each.
struct RelativeFitness {
  Real W0, W1, W2;
  DeathProbability death;
};

// The largest of W0, W1, W2, the first of equals.
Real largestFitness(Real W0, Real W1, Real W2);

// W0, W1 and W2 divided by the largest of them (which must not be 0) and
// rounded; the death probabilities 1 minus each, rounded.
RelativeFitness normaliseFitness(Real W0, Real W1, Real W2);

// The run's fitness from now on: normaliseFitness's into population.run and
// its death probabilities into selection from the next generation on.
void setFitness(Population& population, Real W0, Real W1, Real W2);

// Selection by these death probabilities from the next generation on.
void setDeathProbabilities(Population& population, const DeathProbability& death);

#endif
