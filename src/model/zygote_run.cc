#include "model/zygote_run.h"

#include <cmath>

#include "base/float_bits.h"
#include "base/platform.h"
#include "model/generator.h"
#include "model/processor_features.h"
#include "model/zygote_blocks.h"

namespace {

constexpr std::int32_t lastRunningState = modulus - 1;
constexpr Real smallestDraw = 0x1p-31f;  // the draw of state 1

ZygoteKernel findFastestKernel() {
  for (ZygoteKernel kernel : {ZygoteKernel::Avx512, ZygoteKernel::Avx2, ZygoteKernel::Sse42,
                              ZygoteKernel::Neon, ZygoteKernel::Simd128})
    if (kernelRuns(kernel)) return kernel;
  return ZygoteKernel::Portable;
}

template <int Draws>
std::uint32_t formBlocksBy(ZygoteKernel kernel, std::uint32_t x, std::int32_t count,
                           const StateBounds& bounds, GenotypeCounts& zygotes,
                           GenotypeCounts& survivors) {
  // Each kernel exists only where its processor is; kernelRuns answers false
  // for the others, which then fall to the portable one.
  switch (kernel) {
#if VARNIX_X86_64
    case ZygoteKernel::Avx512:
      return formBlocksAvx512<Draws>(x, count, bounds, zygotes, survivors);
    case ZygoteKernel::Avx2:
      return formBlocksAvx2<Draws>(x, count, bounds, zygotes, survivors);
    case ZygoteKernel::Sse42:
      return formBlocksSse42<Draws>(x, count, bounds, zygotes, survivors);
#else
    case ZygoteKernel::Avx512:
    case ZygoteKernel::Avx2:
    case ZygoteKernel::Sse42:
#endif
#if VARNIX_ARM64
    case ZygoteKernel::Neon:
      return formBlocksNeon<Draws>(x, count, bounds, zygotes, survivors);
#else
    case ZygoteKernel::Neon:
#endif
#if VARNIX_WASM_SIMD128
    case ZygoteKernel::Simd128:
      return formBlocksSimd128<Draws>(x, count, bounds, zygotes, survivors);
#else
    case ZygoteKernel::Simd128:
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
  // The limit is positive and below 1, so the next single-precision value
  // is the one whose bits are one more, and truncation is the floor.
  const Real above = floatOfBits(floatBits(limit) + 1);
  const double at = static_cast<double>(limit) * 0x1p31;
  const double next = static_cast<double>(above) * 0x1p31;
  auto bound = static_cast<std::int32_t>((at + next) / 2);  // exact in double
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
    case ZygoteKernel::Neon:
      return "neon";
    case ZygoteKernel::Simd128:
      return "simd128";
  }
  return "unknown";
}

bool kernelRuns(ZygoteKernel kernel) {
  const ProcessorFeatures& has = processorFeatures();
  switch (kernel) {
    case ZygoteKernel::Portable:
      return true;
    case ZygoteKernel::Sse42:  // every feature that arch=x86-64-v2 lets the compiler use
      return has.x86_64V2;
    case ZygoteKernel::Avx2:
      return has.avx2;
    case ZygoteKernel::Avx512:
      return has.avx512;
    case ZygoteKernel::Neon:
      return has.neon;
    case ZygoteKernel::Simd128:
      return has.simd128;
  }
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
