// The population model's record: the run's values, the random stream, the
// gene pool, the last generation's result and the histories of the run.
#ifndef VARNIX_MODEL_POPULATION_H
#define VARNIX_MODEL_POPULATION_H

#include <array>
#include <cstdint>

#include "base/real.h"

// The first column of the data line: which values a run takes from it.
using RunOption = std::int32_t;
inline constexpr RunOption freshValues = 0;     // every value from the line
inline constexpr RunOption reusedValues = 1;    // q, N, F and the fitness remembered
inline constexpr RunOption silentRun = 2;       // as 1, without generation reports
inline constexpr RunOption shortSilentRun = 3;  // as 2, for the plot's generations only
inline constexpr RunOption lastRunOption = shortSilentRun;

// Options 0 and 1 report every generation and show the menu.
constexpr bool reportsGenerations(RunOption option) {
  return option < silentRun;
}

struct GenotypeCounts {
  std::int32_t aa;
  std::int32_t ab;
  std::int32_t bb;
};

// The values of one data line and of the run it starts.
struct RunParameters {
  RunOption runOption;
  Real q;
  std::int32_t N;
  Real W0, W1, W2;
  Real F;
};

// The probability that a zygote of AA, AB or BB dies: 1 minus its relative fitness.
struct DeathProbability {
  Real s0, s1, s2;
};

struct GenerationResult {
  GenotypeCounts zygotes;
  GenotypeCounts survivors;
  std::int32_t zygoteTotal;
  std::int32_t survivorTotal;
  Real freqABefore, freqBBefore;
  Real freqAAfter, freqBAfter;
  std::int32_t deaths;
  Real deltaQ;
};

// The comparisons of one generation, moved from draws to states: since a
// draw grows with its state, a draw is at most poolFrequencyA exactly when
// its state is at most alleleA, and so on. 0 where no running state passes.
struct StateBounds {
  std::int32_t alleleA;   // u1, u2 <= poolFrequencyA: an A allele
  std::int32_t copy;      // u3 <= F: the second allele copies the first
  std::int32_t death[3];  // u4 < s0, s1, s2: the AA, AB or BB zygote dies
};

struct UniformGenerator {
  std::int32_t state;  // 0 until the first draw takes the seed
};

// The most generations a run computes, each with its trajectory entry, and
// the generations the plot shows, which are all a run under option 3 computes.
inline constexpr int trajectoryLength = 1000;
inline constexpr int plotLength = 60;

// f[B] after selection by generation: entry g - 1 holds generation g.
using TrajectoryHistory = std::array<Real, trajectoryLength>;
using PlotHistory = std::array<Real, plotLength>;

enum class RunOutcome : std::uint8_t {
  LimitReached,
  Fixation,
  Loss,
  Extinction,  // a generation in which no zygote survived
};

// Every field zero is the state at program start.
struct Population {
  // The run's values, set from the data line by startRun (model/data_line.h);
  // the death probabilities carry over from run to run. The fitness and the
  // death probabilities are set together, with their bounds, by startRun and
  // by setFitness (model/fitness.h).
  std::int32_t seed;  // read by the generator while its state is 0
  RunParameters run;
  DeathProbability death;

  UniformGenerator generator;  // carries over from run to run
  Real poolFrequencyA;         // f[A] of the gene pool the next zygotes come from
  Real previousQ;              // f[B] before selection of the previous generation
  GenerationResult result;     // of the latest generation
  // The kernel's comparisons (StateBounds): those of death set with the
  // death probabilities, the pool's and F's at each generation.
  StateBounds bounds;

  TrajectoryHistory trajectory;
  PlotHistory plotHistory;
  Real alleleProduct;  // f[A] x f[B] after selection: 0 once absorbed
  RunOutcome outcome;
};

#endif
