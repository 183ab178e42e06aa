#include "model/processor_features.h"

#include <cstdint>

#include "base/platform.h"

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

constexpr bool hasAll(std::uint32_t bits, std::uint32_t wanted) {
  return (bits & wanted) == wanted;
}

// Whether the system saves the ymm registers' upper halves, and the zmm
// registers with the mask registers, from XCR0: SSE 1, AVX 2, and for
// AVX-512 the mask registers 5, the upper halves of zmm0-15 6 and zmm16-31 7.
struct SavedStates {
  bool ymm, zmm;
};

SavedStates savedStates(bool osxsave) {
  const std::uint64_t saved = osxsave ? savedRegisterStates() : 0;
  const bool ymm = (saved & 0x6) == 0x6;
#if VARNIX_MACOS
  // macOS saves the AVX-512 registers from a thread's first use of them on,
  // and until then leaves their bits out of XCR0.
  return {ymm, ymm};
#else
  return {ymm, ymm && (saved & 0xe0) == 0xe0};
#endif
}

ProcessorFeatures readProcessorFeatures() {
  const std::uint32_t lastLeaf = cpuid(0, 0).a;
  if (lastLeaf < 1) return {};
  const CpuidLeaf leaf1 = cpuid(1, 0);
  // Leaf 1, ecx: SSE3 0, SSSE3 9, CMPXCHG16B 13, SSE4.1 19, SSE4.2 20,
  // POPCNT 23, OSXSAVE 27, AVX 28. Leaf 0x80000001, ecx: LAHF and SAHF 0.
  constexpr std::uint32_t v2Bits = 1u << 0 | 1u << 9 | 1u << 13 | 1u << 19 | 1u << 20 | 1u << 23;
  constexpr std::uint32_t osxsave = 1u << 27, avx = 1u << 28;
  const bool lahf = cpuid(0x80000000u, 0).a >= 0x80000001u && (cpuid(0x80000001u, 0).c & 1u) != 0;
  const bool v2 = hasAll(leaf1.c, v2Bits) && lahf;
  const SavedStates saved = savedStates((leaf1.c & osxsave) != 0);

  // Leaf 7, ebx: AVX2 5, AVX-512 F 16, DQ 17, BW 30, VL 31.
  const std::uint32_t leaf7 = lastLeaf >= 7 ? cpuid(7, 0).b : 0;
  constexpr std::uint32_t avx512Bits = 1u << 16 | 1u << 17 | 1u << 30 | 1u << 31;
  const bool avx2 = v2 && saved.ymm && (leaf1.c & avx) != 0 && (leaf7 & 1u << 5) != 0;
  const bool avx512 = avx2 && saved.zmm && hasAll(leaf7, avx512Bits);
  return {v2, avx2, avx512, false, false};
}
#else
// The other processors' sets are those the program is built for.
ProcessorFeatures readProcessorFeatures() {
  return {false, false, false, VARNIX_ARM64 != 0, VARNIX_WASM_SIMD128 != 0};
}
#endif

}  // namespace

const ProcessorFeatures& processorFeatures() {
  static const ProcessorFeatures features = readProcessorFeatures();
  return features;
}
