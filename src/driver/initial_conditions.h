// Initial conditions: a data line turned into the parameters of a run.
#ifndef VARNIX_DRIVER_INITIAL_CONDITIONS_H
#define VARNIX_DRIVER_INITIAL_CONDITIONS_H

#include <cstdint>

#include "driver/simulation_state.h"

// The illegal-input conditions: a data line for which one holds is rejected,
// and the highest that holds is reported.
namespace illegalInput {
inline constexpr std::int32_t none = 0;
inline constexpr std::int32_t populationTooLarge = 1;      // N > 10000
inline constexpr std::int32_t qNotAboveZero = 2;           // q <= 0
inline constexpr std::int32_t qNotBelowOne = 3;            // q >= 1
inline constexpr std::int32_t negativeFitnessProduct = 4;  // W0 W1 W2 < 0
inline constexpr std::int32_t populationTooSmall = 5;      // N < 10
inline constexpr std::int32_t unknownRunOption = 6;        // above the last run option
inline constexpr std::int32_t inbreedingOutOfRange = 7;    // F < 0 or F > 1
// A largest fitness of exactly 0 cannot be normalised; it is tested after
// the seven of the data line, and also reported at the menu's fitness change.
inline constexpr std::int32_t zeroLargestFitness = 8;
}  // namespace illegalInput

inline constexpr std::int32_t largestPopulation = 10000;
inline constexpr std::int32_t smallestPopulation = 10;
inline constexpr std::int32_t populationTypedAsLargest = 9999;  // four columns cannot hold 10000
inline constexpr std::int32_t generationLimit = 1000;
inline constexpr std::int32_t shortGenerationLimit = 60;  // run option 3

// Applies the run option and the reuse memory, checks the line, sets up the
// run and writes its report; false after the illegal-input message.
bool takeInitialConditions(SimulationState& state);

// 0, or the highest-numbered illegal-input condition that holds.
std::int32_t checkConditions(const SimulationState& state);

#endif
