// The portable kernel: plain integer code that the compiler vectorizes for
// the processor's base instruction set.
#include "model/zygote_blocks.h"

#include <algorithm>

template <int Draws>
std::uint32_t formBlocksPortable(std::uint32_t x, std::int32_t count, const StateBounds& b,
                                 GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  const BlockFactors<Draws>& table = blockFactors<Draws>;
  // Branch-free, one zygote a lane: masks are 0 or -1, and subtracting one counts it.
  std::int32_t aa = 0, ab = 0, aliveAA = 0, aliveAB = 0, aliveBB = 0;
  for (std::int32_t done = 0; done < count; done += blockZygotes) {
    const std::int32_t n = std::min(count - done, blockZygotes);
    for (std::int32_t i = 0; i < blockZygotes; ++i) {
      auto draw = [&](int r) {
        return static_cast<std::int32_t>(multiplyState(x, table.factor[r][i]));
      };
      const std::int32_t formed = -(i < n);  // the last block may be partial
      const std::int32_t first = -(draw(0) <= b.alleleA);
      std::int32_t second = -(draw(1) <= b.alleleA);
      if constexpr (Draws == 4) {
        const std::int32_t copy = -(draw(2) <= b.copy);
        second = (copy & first) | (~copy & second);
      }
      const std::int32_t survival = draw(Draws - 1);
      const std::int32_t isAA = first & second & formed;
      const std::int32_t isAB = (first ^ second) & formed;
      const std::int32_t isBB = ~(first | second) & formed;
      aa -= isAA;
      ab -= isAB;
      aliveAA -= isAA & -(survival > b.death[0]);
      aliveAB -= isAB & -(survival > b.death[1]);
      aliveBB -= isBB & -(survival > b.death[2]);
    }
    x = multiplyState(x, table.factor[Draws - 1][n - 1]);  // the block's last draw
  }
  zygotes.aa += aa;
  zygotes.ab += ab;
  zygotes.bb += count - aa - ab;
  survivors.aa += aliveAA;
  survivors.ab += aliveAB;
  survivors.bb += aliveBB;
  return x;
}

template std::uint32_t formBlocksPortable<3>(std::uint32_t, std::int32_t, const StateBounds&,
                                             GenotypeCounts&, GenotypeCounts&);
template std::uint32_t formBlocksPortable<4>(std::uint32_t, std::int32_t, const StateBounds&,
                                             GenotypeCounts&, GenotypeCounts&);
