// The run's fitness and the death probabilities selection uses, kept
// together: the relative fitness, 1 minus it as the death probability of
// each genotype, and the kernel's bounds of those probabilities.
#ifndef VARNIX_MODEL_FITNESS_H
#define VARNIX_MODEL_FITNESS_H

#include "model/population.h"

// The largest of W0, W1, W2, the first of equals.
Real largestFitness(Real W0, Real W1, Real W2);

// The run's fitness from now on: W0, W1 and W2 divided by the largest of
// them (which must not be 0) and rounded, into population.run; the death
// probabilities 1 minus each, rounded. The next generation selects by them.
void setFitness(Population& population, Real W0, Real W1, Real W2);

// Selection by these death probabilities from the next generation on.
void setDeathProbabilities(Population& population, const DeathProbability& death);

// The relative fitness that the death probabilities stand for, 1 minus
// each, rounded, into population.run: the fitness a run that reuses the
// last one starts from.
void takeFitnessOfDeathProbabilities(Population& population);

#endif
