#include "model/zygote_run.h"

#include <algorithm>

#include "model/generator.h"

namespace {

// Zygotes are formed in blocks. Every draw of a block is its starting state
// times a fixed power of the multiplier, so the draws do not wait for one
// another and the compiler forms many zygotes at once in vector registers.
constexpr int blockZygotes = 256;

// factor[r][i] takes a block's starting state to draw r of its zygote i.
template <int Draws>
struct BlockFactors {
  alignas(64) std::uint32_t factor[Draws][blockZygotes];
};

template <int Draws>
constexpr BlockFactors<Draws> makeBlockFactors() {
  BlockFactors<Draws> table{};
  std::uint32_t power = 1;
  for (int i = 0; i < blockZygotes; ++i)
    for (int r = 0; r < Draws; ++r) table.factor[r][i] = power = multiplyState(power, multiplier);
  return table;
}

constexpr BlockFactors<3> outbredFactors = makeBlockFactors<3>();
constexpr BlockFactors<4> inbredFactors = makeBlockFactors<4>();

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

// The zygotes of whole and partial blocks; branch-free, one zygote a lane.
// Masks are 0 or -1, and subtracting a mask counts it.
template <int Draws>
[[gnu::always_inline]] inline std::uint32_t formBlocks(std::uint32_t x, std::int32_t count,
                                                       const BlockFactors<Draws>& table,
                                                       const StateBounds& b,
                                                       GenotypeCounts& zygotes,
                                                       GenotypeCounts& survivors) {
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
    x = multiplyState(x, table.factor[Draws - 1][n - 1]);  // the last draw of the block
  }
  zygotes.aa += aa;
  zygotes.ab += ab;
  zygotes.bb += count - aa - ab;
  survivors.aa += aliveAA;
  survivors.ab += aliveAB;
  survivors.bb += aliveBB;
  return x;
}

// Wider vector units where the processor has them, chosen when the program loads.
[[gnu::target_clones("avx2", "default")]] std::uint32_t formOutbred(std::uint32_t x,
                                                                    std::int32_t count,
                                                                    const StateBounds& bounds,
                                                                    GenotypeCounts& zygotes,
                                                                    GenotypeCounts& survivors) {
  return formBlocks<3>(x, count, outbredFactors, bounds, zygotes, survivors);
}

[[gnu::target_clones("avx2", "default")]] std::uint32_t formInbred(std::uint32_t x,
                                                                   std::int32_t count,
                                                                   const StateBounds& bounds,
                                                                   GenotypeCounts& zygotes,
                                                                   GenotypeCounts& survivors) {
  return formBlocks<4>(x, count, inbredFactors, bounds, zygotes, survivors);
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

std::int32_t formZygoteRun(std::int32_t x, std::int32_t count, int draws, const StateBounds& bounds,
                           GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  const auto start = static_cast<std::uint32_t>(x);
  const std::uint32_t last = draws == 4 ? formInbred(start, count, bounds, zygotes, survivors)
                                        : formOutbred(start, count, bounds, zygotes, survivors);
  return static_cast<std::int32_t>(last);
}
