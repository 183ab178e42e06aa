// Run histories and the test for fixation or loss.
#ifndef VARNIX_MODEL_HISTORY_H
#define VARNIX_MODEL_HISTORY_H

#include <cstdint>

#include "model/population.h"

// Stores f[B] after selection of generation g in both histories.
void recordGeneration(Population& population, std::int32_t g, Real freqBAfter);

// Sets alleleProduct and the outcome; after fixation or loss fills the plot
// history forward from g and answers true.
bool testAbsorption(Population& population, std::int32_t g, Real freqAAfter, Real freqBAfter);

// The entries a silent run lists at its end: finalGeneration - 1, at least 0.
std::int32_t trajectoryCountFor(std::int32_t finalGeneration);

#endif
