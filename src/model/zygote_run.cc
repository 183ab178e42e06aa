#include "model/zygote_run.h"

#include "model/generator.h"
#include "model/zygote_blocks.h"

namespace {

// The largest running state whose draw passes `test`, or 0 when none does.
// `test` compares the draw with an upper bound, so the states that pass run
// from 1 up to the answer, which a bisection finds.
template <typename Test>
std::int32_t lastPassingState(Test test) {
  std::int32_t passes = 0, fails = modulus;  // neither is a running state
  while (fails - passes > 1) {
    std::int32_t middle = passes + (fails - passes) / 2;
    if (test(uniformValue(middle))) {
      passes = middle;
    } else {
      fails = middle;
    }
  }
  return passes;
}

ZygoteKernel fastestKernel() {
  return kernelRuns(ZygoteKernel::Avx2) ? ZygoteKernel::Avx2 : ZygoteKernel::Portable;
}

}  // namespace

StateBounds stateBounds(Real poolFrequencyA, Real F, const DeathProbability& death) {
  StateBounds bounds;
  bounds.alleleA = lastPassingState([=](Real u) { return u <= poolFrequencyA; });
  bounds.copy = lastPassingState([=](Real u) { return u <= F; });
  const Real s[3] = {death.s0, death.s1, death.s2};
  for (int k = 0; k < 3; ++k) bounds.death[k] = lastPassingState([&](Real u) { return u < s[k]; });
  return bounds;
}

bool kernelRuns(ZygoteKernel kernel) {
  if (kernel == ZygoteKernel::Portable) return true;
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

std::int32_t formZygoteRunBy(ZygoteKernel kernel, std::int32_t x, std::int32_t count, int draws,
                             const StateBounds& bounds, GenotypeCounts& zygotes,
                             GenotypeCounts& survivors) {
  const auto start = static_cast<std::uint32_t>(x);
  std::uint32_t last;
  if (kernel == ZygoteKernel::Avx2) {
    last = draws == 4 ? formBlocksAvx2<4>(start, count, bounds, zygotes, survivors)
                      : formBlocksAvx2<3>(start, count, bounds, zygotes, survivors);
  } else {
    last = draws == 4 ? formBlocksPortable<4>(start, count, bounds, zygotes, survivors)
                      : formBlocksPortable<3>(start, count, bounds, zygotes, survivors);
  }
  return static_cast<std::int32_t>(last);
}

std::int32_t formZygoteRun(std::int32_t x, std::int32_t count, int draws, const StateBounds& bounds,
                           GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  static const ZygoteKernel kernel = fastestKernel();  // chosen once per process
  return formZygoteRunBy(kernel, x, count, draws, bounds, zygotes, survivors);
}
