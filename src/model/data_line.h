// The data line as a value: its fields as typed, the memory that run options
// 1 to 3 take values from, and what it gives: the initial conditions of a
// run, or the illegal-input condition for which it is rejected.
#ifndef VARNIX_MODEL_DATA_LINE_H
#define VARNIX_MODEL_DATA_LINE_H

#include <cstdint>

#include "model/population.h"

// The first column of the seed line: what the data line gives.
using EntryMode = std::int32_t;
inline constexpr EntryMode frequencyEntry = 0;  // f[B] and N
inline constexpr EntryMode countEntry = 1;      // the genotype counts

// A data line as typed. A frequency line gives q and N, a count line the
// counts; both give the run option, the fitness and F.
struct DataLine {
  EntryMode entryMode;
  RunOption runOption;
  Real q;
  std::int32_t N;
  GenotypeCounts counts;
  Real W0, W1, W2;
  Real F;
};

// What run options 1 to 3 take instead of the typed values; it carries over
// from run to run.
struct ReuseMemory {
  Real q;
  std::int32_t N;
  Real F;
};

// What a run starts from.
struct InitialConditions {
  RunParameters run;   // q, N, the relative fitness, F and the run option
  Real p;              // f[A] = 1 - q
  Real fAA, fAB, fBB;  // the genotype frequencies, shown by the report only
  DeathProbability death;
  std::int32_t generationLimit;  // the last generation the run may compute
};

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

// What a data line gives: the memory as the line leaves it, accepted or
// not; and either the condition it fails or, with condition none, the
// initial conditions of its run.
struct TakenLine {
  ReuseMemory reuse;
  std::int32_t condition;
  InitialConditions start;  // all zero for a rejected line
};

// Applies the run option and the memory to the line, checks it, derives
// f[A] and the genotype frequencies and normalises the fitness. Under run
// options 1 to 3 the fitness is the one `lastDeath` stands for.
TakenLine takeDataLine(const DataLine& line, const ReuseMemory& memory,
                       const DeathProbability& lastDeath);

// 0, or the highest-numbered illegal-input condition that holds for the
// line's values once the run option has taken those of the memory.
std::int32_t checkConditions(const RunParameters& values);

// The run's values, its gene pool, the f[B] its first d(q) is measured
// from, and selection by its death probabilities.
void startRun(Population& population, const InitialConditions& start);

#endif
