// SimulationState: the one program-wide record of every dialogue and model value.
#ifndef VARNIX_MODEL_SIMULATION_STATE_H
#define VARNIX_MODEL_SIMULATION_STATE_H

#include <array>
#include <cstdint>

#include "console/console.h"
#include "model/real.h"
#include "plot/graphics.h"

using EntryMode = std::int32_t;  // 0: f[B] and N are typed, 1: genotype counts
using RunOption = std::int32_t;  // 0 fresh, 1 reuse, 2 reuse silently, 3 as 2 for 60 generations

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

// What run options 1 to 3 take instead of the typed values.
struct ReuseMemory {
  Real q;
  std::int32_t N;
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

// The bounds of one generation, kept from one to the next: copy and death
// change only with F and the death probabilities they were computed for.
struct BoundsMemory {
  StateBounds bounds;
  Real F;
  DeathProbability death;
  bool computed;  // false until the first generation formed in blocks
};

struct UniformGenerator {
  std::int32_t state;  // 0 until the first draw takes the seed
};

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

struct SimulationState {
  Console console;
  GraphicsScreen screen;  // the plot's display

  // The dialogue.
  EntryMode entryMode;
  std::int32_t seed;
  std::int32_t answer;
  std::int32_t generation;

  // Initial conditions.
  RunParameters run;
  Real enteredF;
  GenotypeCounts enteredCounts;
  Real p;
  Real fAA, fAB, fBB;
  DeathProbability death;
  std::int32_t generationLimit;
  ReuseMemory reuse;
  std::int32_t condition;

  // The population model.
  UniformGenerator generator;
  Real poolFrequencyA;
  BoundsMemory bounds;
  Real previousQ;
  GenerationResult result;
  TrajectoryHistory trajectory;
  PlotHistory plotHistory;
  Real alleleProduct;
  RunOutcome outcome;
  std::int32_t finalGeneration;
  std::int32_t trajectoryCount;
};

#endif
