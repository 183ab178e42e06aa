// The portable kernel: plain integer code that the compiler vectorizes, once
// for the processor's base instruction set and, on x86-64, once more for
// x86-64-v2 (SSE4.2), for processors without AVX2.
#include "model/zygote_blocks.h"

#include <algorithm>

#include "base/platform.h"

namespace {

// Shared body of both kernels here. It is always inlined, so its loop is compiled for the
// instruction set of the function that calls it. A zygote takes its draws in the order first
// allele, second allele, copy (only when Draws is 4), survival. A count of 0 adds nothing and
// returns x unchanged.
template <int Draws>
[[gnu::always_inline]] inline std::uint32_t formBlocks(std::uint32_t x, std::int32_t count,
                                                       const StateBounds& b,
                                                       GenotypeCounts& zygotes,
                                                       GenotypeCounts& survivors) {
  const BlockFactors<Draws>& table = blockFactors<Draws>;
  // Branch-free, one zygote a lane: masks are 0 or -1, and subtracting one counts it.
  std::int32_t aa = 0, ab = 0, aliveAA = 0, aliveAB = 0, aliveBB = 0;
  for (std::int32_t done = 0; done < count; done += blockZygotes) {
    const std::int32_t n = std::min(count - done, blockZygotes);
    // x must stay fixed throughout this loop: each factor leads from the block's starting state,
    // which keeps the iterations independent.
    for (std::int32_t i = 0; i < n; ++i) {
      auto draw = [&](int r) {
        return static_cast<std::int32_t>(multiplyState(x, table.factor[r][i]));
      };
      const std::int32_t first = -(draw(0) <= b.alleleA);
      std::int32_t second = -(draw(1) <= b.alleleA);
      if constexpr (Draws == 4) {
        // Selects without a branch: where copy is -1 the first allele's mask replaces the second,
        // where it is 0 the second stays.
        const std::int32_t copy = -(draw(2) <= b.copy);
        second = (copy & first) | (~copy & second);
      }
      const std::int32_t survival = draw(Draws - 1);
      // For first = -1 and second = 0, isAA is 0, isAB is -1 and isBB is 0; exactly one of the
      // three is ever -1.
      const std::int32_t isAA = first & second;
      const std::int32_t isAB = first ^ second;
      const std::int32_t isBB = ~(first | second);
      aa -= isAA;
      ab -= isAB;
      // A state equal to the bound dies. A bound of 0 kills none, as running states start at 1.
      aliveAA -= isAA & -(survival > b.death[0]);
      aliveAB -= isAB & -(survival > b.death[1]);
      aliveBB -= isBB & -(survival > b.death[2]);
    }
    // Indexing by n - 1 also suits a short last block: with count 1000 the second block has n =
    // 488 and steps by entry 487.
    x = multiplyState(x, table.factor[Draws - 1][n - 1]);  // the block's last draw
  }
  zygotes.aa += aa;
  zygotes.ab += ab;
  // Each zygote has one genotype, so BB is the remainder: 1000 formed with 250 AA and 500 AB leave
  // 250.
  zygotes.bb += count - aa - ab;
  survivors.aa += aliveAA;
  survivors.ab += aliveAB;
  survivors.bb += aliveBB;
  return x;
}

#if VARNIX_X86_64
// Carries the target attribute, so that only this function's code, with the body inlined into it,
// needs SSE4.2.
template <int Draws>
[[gnu::target("arch=x86-64-v2")]] std::uint32_t formBlocksV2(std::uint32_t x, std::int32_t count,
                                                             const StateBounds& bounds,
                                                             GenotypeCounts& zygotes,
                                                             GenotypeCounts& survivors) {
  return formBlocks<Draws>(x, count, bounds, zygotes, survivors);
}
#endif

}  // namespace

template <int Draws>
std::uint32_t formBlocksPortable(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                                 GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  return formBlocks<Draws>(x, count, bounds, zygotes, survivors);
}

#if VARNIX_X86_64
template <int Draws>
std::uint32_t formBlocksSse42(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                              GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  return formBlocksV2<Draws>(x, count, bounds, zygotes, survivors);
}
#endif

// The template bodies are defined in this source file, so callers elsewhere link to these
// instantiations; another value of Draws would need its own.
template std::uint32_t formBlocksPortable<3>(std::uint32_t, std::int32_t, const StateBounds&,
                                             GenotypeCounts&, GenotypeCounts&);
template std::uint32_t formBlocksPortable<4>(std::uint32_t, std::int32_t, const StateBounds&,
                                             GenotypeCounts&, GenotypeCounts&);
#if VARNIX_X86_64
template std::uint32_t formBlocksSse42<3>(std::uint32_t, std::int32_t, const StateBounds&,
                                          GenotypeCounts&, GenotypeCounts&);
template std::uint32_t formBlocksSse42<4>(std::uint32_t, std::int32_t, const StateBounds&,
                                          GenotypeCounts&, GenotypeCounts&);
#endif
