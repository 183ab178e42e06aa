#include "model/zygote_run.h"

#include <cmath>

#include "base/float_bits.h"
#include "base/platform.h"
#include "model/generator.h"
#include "model/zygote_blocks.h"

namespace {

#if VARNIX_X86_64
// The processor's instruction sets, read with cpuid itself rather than
// through a compiler's runtime (whose hook differs between compilers and is
// missing from some platforms' runtimes). A set that has registers of its
// own counts only when the operating system saves them too: OSXSAVE says
// that xgetbv may be used, and XCR0 which register states are saved.
struct CpuidLeaf {
  std::uint32_t a, b, c, d;
};

CpuidLeaf cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
  CpuidLeaf r{};
  __asm__("cpuid" : "=a"(r.a), "=b"(r.b), "=c"(r.c), "=d"(r.d) : "a"(leaf), "c"(subleaf));
  return r;
}

std::uint64_t savedRegisterStates() {  // XCR0
  std::uint32_t low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0u));
  return static_cast<std::uint64_t>(high) << 32 | low;
}

constexpr bool hasAll(std::uint32_t bits, std::uint32_t wanted) { return (bits & wanted) == wanted; }

struct ProcessorFeatures {
  bool x86_64V2, avx2, avx512;
};

ProcessorFeatures readProcessorFeatures() {
  const std::uint32_t lastLeaf = cpuid(0, 0).a;
  if (lastLeaf < 1) return {false, false, false};
  const CpuidLeaf leaf1 = cpuid(1, 0);
  // Leaf 1, ecx: SSE3 0, SSSE3 9, CMPXCHG16B 13, SSE4.1 19, SSE4.2 20,
  // POPCNT 23, OSXSAVE 27, AVX 28. Leaf 0x80000001, ecx: LAHF and SAHF 0.
  constexpr std::uint32_t v2Bits = 1u << 0 | 1u << 9 | 1u << 13 | 1u << 19 | 1u << 20 | 1u << 23;
  constexpr std::uint32_t osxsave = 1u << 27, avx = 1u << 28;
  const bool lahf = cpuid(0x80000000u, 0).a >= 0x80000001u && (cpuid(0x80000001u, 0).c & 1u) != 0;
  const bool v2 = hasAll(leaf1.c, v2Bits) && lahf;

  // XCR0: SSE 1, AVX 2 (the upper halves of the ymm registers), and for
  // AVX-512 the mask registers 5, the upper halves of zmm0-15 6 and zmm16-31 7.
  const std::uint64_t saved = (leaf1.c & osxsave) != 0 ? savedRegisterStates() : 0;
  const bool ymmSaved = (saved & 0x6) == 0x6;
#if VARNIX_MACOS
  // macOS saves the AVX-512 registers from a thread's first use of them on,
  // and until then leaves their bits out of XCR0.
  const bool zmmSaved = ymmSaved;
#else
  const bool zmmSaved = ymmSaved && (saved & 0xe0) == 0xe0;
#endif

  // Leaf 7, ebx: AVX2 5, AVX-512 F 16, DQ 17, BW 30, VL 31.
  const std::uint32_t leaf7 = lastLeaf >= 7 ? cpuid(7, 0).b : 0;
  constexpr std::uint32_t avx512Bits = 1u << 16 | 1u << 17 | 1u << 30 | 1u << 31;
  const bool avx2 = v2 && ymmSaved && (leaf1.c & avx) != 0 && (leaf7 & 1u << 5) != 0;
  const bool avx512 = avx2 && zmmSaved && hasAll(leaf7, avx512Bits);
  return {v2, avx2, avx512};
}

const ProcessorFeatures& processorFeatures() {
  static const ProcessorFeatures features = readProcessorFeatures();
  return features;
}
#endif

constexpr std::int32_t lastRunningState = modulus - 1;
constexpr Real smallestDraw = 0x1p-31f;  // the draw of state 1

ZygoteKernel findFastestKernel() {
  for (ZygoteKernel kernel :
       {ZygoteKernel::Avx512, ZygoteKernel::Avx2, ZygoteKernel::Sse42, ZygoteKernel::Neon,
        ZygoteKernel::Simd128})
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
  if (kernel == ZygoteKernel::Portable) return true;
#if VARNIX_X86_64
  const ProcessorFeatures& has = processorFeatures();
  switch (kernel) {
    case ZygoteKernel::Sse42:  // every feature that arch=x86-64-v2 lets the compiler use
      return has.x86_64V2;
    case ZygoteKernel::Avx2:
      return has.avx2;
    case ZygoteKernel::Avx512:
      return has.avx512;
    case ZygoteKernel::Portable:
    case ZygoteKernel::Neon:
    case ZygoteKernel::Simd128:
      break;
  }
#elif VARNIX_ARM64
  if (kernel == ZygoteKernel::Neon) return true;  // every 64-bit ARM processor has NEON
#elif VARNIX_WASM_SIMD128
  if (kernel == ZygoteKernel::Simd128) return true;  // the module is compiled for them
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
