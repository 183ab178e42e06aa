// Zygotes formed many at a time from a running state of the stream.
#ifndef VARNIX_MODEL_ZYGOTE_RUN_H
#define VARNIX_MODEL_ZYGOTE_RUN_H

#include <cstdint>

#include "model/population.h"

// The largest running state whose draw is at most `limit`, or below it; 0
// when there is none (a limit below 2^-31, or NaN).
std::int32_t boundAtMost(Real limit);
std::int32_t boundBelow(Real limit);

StateBounds stateBounds(Real poolFrequencyA, Real F, const DeathProbability& death);

// The ways to form a run of zygotes, all with the same results.
enum class ZygoteKernel : std::uint8_t {
  Portable,  // the base instruction set
  Sse42,     // the portable code compiled for x86-64-v2
  Avx2,
  Avx512,  // F, BW, DQ and VL
  Neon,    // 64-bit ARM
  Simd128,  // WebAssembly's 128-bit vectors
};

// Those of each kind of processor from the slowest.
inline constexpr ZygoteKernel zygoteKernels[] = {ZygoteKernel::Portable, ZygoteKernel::Sse42,
                                                 ZygoteKernel::Avx2, ZygoteKernel::Avx512,
                                                 ZygoteKernel::Neon, ZygoteKernel::Simd128};

const char* kernelName(ZygoteKernel kernel);

bool kernelRuns(ZygoteKernel kernel);

// The fastest kernel that runs here, chosen once per process.
ZygoteKernel fastestKernel();

// Forms `count` zygotes of `draws` draws each (4 with inbreeding, else 3)
// from the running state x, adds them to the counts by genotype and returns
// the state of the last draw; `kernel` must run on this processor.
std::int32_t formZygoteRunBy(ZygoteKernel kernel, std::int32_t x, std::int32_t count, int draws,
                             const StateBounds& bounds, GenotypeCounts& zygotes,
                             GenotypeCounts& survivors);

#endif
