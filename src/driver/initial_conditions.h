// Initial conditions: a data line turned into the parameters of a run.
#ifndef VARNIX_DRIVER_INITIAL_CONDITIONS_H
#define VARNIX_DRIVER_INITIAL_CONDITIONS_H

#include <cstdint>

#include "model/simulation_state.h"

// The condition reported for a largest fitness of exactly 0, which cannot be
// normalised; it is tested after the seven of the data line.
inline constexpr std::int32_t zeroFitnessCondition = 8;

// Applies the run option and the reuse memory, checks the line, sets up the
// run and writes its report; false after the illegal-input message.
bool takeInitialConditions(SimulationState& state);

// 0, or the highest-numbered illegal-input condition that holds.
std::int32_t checkConditions(const SimulationState& state);

// The largest of W0, W1, W2, the first of equals.
Real largestFitness(const RunParameters& run);

// Divides W0, W1, W2 by the largest and sets the death probabilities;
// the largest fitness must not be 0.
void normaliseFitness(SimulationState& state);

#endif
