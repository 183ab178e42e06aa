#include "model/zygote_run.h"

#include <cmath>

#include "base/platform.h"

#if VARNIX_X86_64
#include <cpuid.h>
#endif

#include "model/generator.h"
#include "model/zygote_blocks.h"

namespace {

#if VARNIX_X86_64
// The two features of x86-64-v2 that not every compiler's
// __builtin_cpu_supports can name: CMPXCHG16B, and LAHF and SAHF in 64-bit mode.
bool hasCmpxchg16bAndLahf() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_CMPXCHG16B) == 0) return false;
  return __get_cpuid(0x80000001, &a, &b, &c, &d) != 0 && (c & bit_LAHF_LM) != 0;
}
#endif

constexpr std::int32_t lastRunningState = modulus - 1;
constexpr Real smallestDraw = 0x1p-31f;  // the draw of state 1

ZygoteKernel findFastestKernel() {
  for (ZygoteKernel kernel : {ZygoteKernel::Avx512, ZygoteKernel::Avx2, ZygoteKernel::Sse42})
    if (kernelRuns(kernel)) return kernel;
  return ZygoteKernel::Portable;
}

template <int Draws>
std::uint32_t formBlocksBy(ZygoteKernel kernel, std::uint32_t x, std::int32_t count,
                           const StateBounds& bounds, GenotypeCounts& zygotes,
                           GenotypeCounts& survivors) {
  switch (kernel) {
#if VARNIX_X86_64
    case ZygoteKernel::Avx512:
      return formBlocksAvx512<Draws>(x, count, bounds, zygotes, survivors);
    case ZygoteKernel::Avx2:
      return formBlocksAvx2<Draws>(x, count, bounds, zygotes, survivors);
    case ZygoteKernel::Sse42:
      return formBlocksSse42<Draws>(x, count, bounds, zygotes, survivors);
#else  // kernelRuns answers false for these elsewhere
    case ZygoteKernel::Avx512:
    case ZygoteKernel::Avx2:
    case ZygoteKernel::Sse42:
#endif
    case ZygoteKernel::Portable:
      break;
  }
  return formBlocksPortable<Draws>(x, count, bounds, zygotes, survivors);
}

}  // namespace

std::int32_t boundAtMost(Real limit) {
  if (!(limit >= smallestDraw)) return 0;  // NaN too
  if (limit >= 1) return lastRunningState;
  // A state's draw is the state rounded to single precision, times 2^-31.
  // The states that round to at most limit * 2^31 end at the midpoint
  // between it and the next single-precision value, or just below it when
  // a tie there rounds up; the steps below settle which.
  const double at = static_cast<double>(limit) * 0x1p31;
  const double next = static_cast<double>(std::nextafter(limit, 2.0f)) * 0x1p31;
  auto bound = static_cast<std::int32_t>(std::floor((at + next) / 2));  // exact in double
  while (bound < lastRunningState && uniformValue(bound + 1) <= limit) ++bound;
  while (bound > 0 && uniformValue(bound) > limit) --bound;
  return bound;
}

std::int32_t boundBelow(Real limit) {
  if (!(limit > smallestDraw)) return 0;  // NaN too
  if (limit > 1) return lastRunningState;
  // Every draw is a single-precision value: below limit is at most the one before it.
  return boundAtMost(std::nextafter(limit, 0.0f));
}

StateBounds stateBounds(Real poolFrequencyA, Real F, const DeathProbability& death) {
  return {boundAtMost(poolFrequencyA),
          boundAtMost(F),
          {boundBelow(death.s0), boundBelow(death.s1), boundBelow(death.s2)}};
}

const char* kernelName(ZygoteKernel kernel) {
  switch (kernel) {
    case ZygoteKernel::Portable:
      return "portable";
    case ZygoteKernel::Sse42:
      return "sse42";
    case ZygoteKernel::Avx2:
      return "avx2";
    case ZygoteKernel::Avx512:
      return "avx512";
  }
  return "unknown";
}

bool kernelRuns(ZygoteKernel kernel) {
  if (kernel == ZygoteKernel::Portable) return true;
#if VARNIX_X86_64
  switch (kernel) {
    case ZygoteKernel::Sse42:  // every feature that arch=x86-64-v2 lets the compiler use
      return __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("sse3") &&
             __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
             __builtin_cpu_supports("sse4.2") && hasCmpxchg16bAndLahf();
    case ZygoteKernel::Avx2:
      return __builtin_cpu_supports("avx2");
    case ZygoteKernel::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    case ZygoteKernel::Portable:
      break;
  }
#endif
  return false;
}

ZygoteKernel fastestKernel() {
  static const ZygoteKernel kernel = findFastestKernel();
  return kernel;
}

std::int32_t formZygoteRunBy(ZygoteKernel kernel, std::int32_t x, std::int32_t count, int draws,
                             const StateBounds& bounds, GenotypeCounts& zygotes,
                             GenotypeCounts& survivors) {
  const auto start = static_cast<std::uint32_t>(x);
  const std::uint32_t last =
      draws == 4 ? formBlocksBy<4>(kernel, start, count, bounds, zygotes, survivors)
                 : formBlocksBy<3>(kernel, start, count, bounds, zygotes, survivors);
  return static_cast<std::int32_t>(last);
}
