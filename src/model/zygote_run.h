// Zygotes formed many at a time from a running state of the stream.
#ifndef VARNIX_MODEL_ZYGOTE_RUN_H
#define VARNIX_MODEL_ZYGOTE_RUN_H

#include <cstdint>

#include "model/population.h"

// The comparisons of one generation, moved from draws to states: since a
// draw grows with its state, a draw is at most poolFrequencyA exactly when
// its state is at most alleleA, and so on. 0 where no running state passes.
struct StateBounds {
  std::int32_t alleleA;   // u1, u2 <= poolFrequencyA: an A allele
  std::int32_t copy;      // u3 <= F: the second allele copies the first
  std::int32_t death[3];  // u4 < s0, s1, s2: the AA, AB or BB zygote dies
};

StateBounds stateBounds(Real poolFrequencyA, Real F, const DeathProbability& death);

// Forms `count` zygotes of `draws` draws each (4 with inbreeding, else 3)
// from the running state x, adds them to the counts by genotype and returns
// the state of the last draw.
std::int32_t formZygoteRun(std::int32_t x, std::int32_t count, int draws, const StateBounds& bounds,
                           GenotypeCounts& zygotes, GenotypeCounts& survivors);

// The ways to compute it, all with the same results. formZygoteRun takes
// the fastest that the processor can run.
enum class ZygoteKernel : std::uint8_t {
  Portable,  // the base instruction set
  Avx2,
};

bool kernelRuns(ZygoteKernel kernel);

// formZygoteRun by the given kernel, which must run on this processor.
std::int32_t formZygoteRunBy(ZygoteKernel kernel, std::int32_t x, std::int32_t count, int draws,
                             const StateBounds& bounds, GenotypeCounts& zygotes,
                             GenotypeCounts& survivors);

#endif
