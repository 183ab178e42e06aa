// The NEON kernel of 64-bit ARM: four zygotes a step, one in each 32-bit
// lane. Every such processor has NEON, so on arm64 kernelRuns answers true
// and the kernel is always chosen there.
#include <arm_neon.h>

#include <algorithm>

#include "model/zygote_blocks.h"

namespace {

constexpr int lanes = 4;

// The states of four draws, x times four factors modulo 2^31 - 1, as
// stateOfDoubledProduct takes them: the two widening multiplies give the four
// 64-bit products, the unzips their low and their high halves in the lanes'
// order, and one shift-and-add forms the sums; the smaller of a sum and the
// sum less the modulus, unsigned, is the state.
[[gnu::always_inline]] inline uint32x4_t drawStates(uint32x4_t twiceX, const std::uint32_t* factors) {
  const uint32x4_t factor = vld1q_u32(factors);
  const uint32x4_t first = vreinterpretq_u32_u64(vmull_u32(vget_low_u32(factor), vget_low_u32(twiceX)));
  const uint32x4_t second = vreinterpretq_u32_u64(vmull_high_u32(factor, twiceX));
  const uint32x4_t sum = vsraq_n_u32(vuzp2q_u32(first, second), vuzp1q_u32(first, second), 1);
  return vminq_u32(sum, vsubq_u32(sum, vdupq_n_u32(static_cast<std::uint32_t>(modulus))));
}

// The byte indices of each lane's entry of a genotype table (genotypeBytes).
[[gnu::always_inline]] inline uint8x16_t genotypeIndices(uint32x4_t firstA, uint32x4_t secondA) {
  const uint8x16_t byteRows = {0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12};
  return vsubq_u8(vsubq_u8(byteRows, vreinterpretq_u8_u32(firstA)), vreinterpretq_u8_u32(secondA));
}

uint8x16_t genotypeTable(std::int32_t aa, std::int32_t ab, std::int32_t bb) {
  const GenotypeBytes table = genotypeBytes(aa, ab, bb);
  return vld1q_u8(table.byte);
}

[[gnu::always_inline]] inline uint32x4_t lookUp(uint8x16_t table, uint8x16_t genotype) {
  return vreinterpretq_u32_u8(vqtbl1q_u8(table, genotype));
}

struct Limits {
  uint32x4_t alleleA, copy;
  uint8x16_t death;   // the death bound of each genotype, as genotypeTable lays it out
  uint8x16_t weight;  // 1 in the genotype's field, likewise
};

// Packed counts (addPackedCounts): the zygotes and the survivors.
struct Tallies {
  uint32x4_t zygotes, alive;
};

// Four zygotes from draw column i, counted in the lanes where `formed` is
// all ones. An allele is A when its state is at most alleleA; a zygote
// survives when its survival state lies above the death bound of its genotype.
template <int Draws>
[[gnu::always_inline]] inline Tallies formFour(uint32x4_t twiceX, const BlockFactors<Draws>& table,
                                               int i, uint32x4_t formed, const Limits& limit) {
  const uint32x4_t firstA = vcleq_u32(drawStates(twiceX, &table.factor[0][i]), limit.alleleA);
  uint32x4_t secondA = vcleq_u32(drawStates(twiceX, &table.factor[1][i]), limit.alleleA);
  if constexpr (Draws == 4) {  // a copy takes the first allele
    const uint32x4_t copies = vcleq_u32(drawStates(twiceX, &table.factor[2][i]), limit.copy);
    secondA = vbslq_u32(copies, firstA, secondA);
  }
  const uint32x4_t survival = drawStates(twiceX, &table.factor[Draws - 1][i]);
  const uint8x16_t genotype = genotypeIndices(firstA, secondA);
  const uint32x4_t alive = vcgtq_u32(survival, lookUp(limit.death, genotype));
  const uint32x4_t weight = vandq_u32(lookUp(limit.weight, genotype), formed);
  return {weight, vandq_u32(weight, alive)};
}

template <int Draws>
std::uint32_t formBlocks(std::uint32_t x, std::int32_t count, const StateBounds& b,
                         GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  const BlockFactors<Draws>& table = blockFactors<Draws>;
  auto all = [](std::int32_t value) { return vdupq_n_u32(static_cast<std::uint32_t>(value)); };
  const Limits limit{all(b.alleleA), all(b.copy), genotypeTable(b.death[0], b.death[1], b.death[2]),
                     genotypeTable(weightAA, weightAB, weightBB)};
  const uint32x4_t every = vdupq_n_u32(~0u);
  const uint32x4_t lane = {0, 1, 2, 3};
  for (std::int32_t done = 0; done < count; done += blockZygotes) {
    const std::int32_t n = std::min(count - done, blockZygotes);
    const uint32x4_t twiceX = vdupq_n_u32(2 * x);  // x < 2^31: no wrap
    Tallies block{vdupq_n_u32(0), vdupq_n_u32(0)};
    int i = 0;
    for (; i + lanes <= n; i += lanes) {
      const Tallies four = formFour<Draws>(twiceX, table, i, every, limit);
      block.zygotes = vaddq_u32(block.zygotes, four.zygotes);
      block.alive = vaddq_u32(block.alive, four.alive);
    }
    if (i < n) {  // the last zygotes of the run, in the lanes below n - i
      const uint32x4_t last = vcltq_u32(lane, vdupq_n_u32(static_cast<std::uint32_t>(n - i)));
      const Tallies four = formFour<Draws>(twiceX, table, i, last, limit);
      block.zygotes = vaddq_u32(block.zygotes, four.zygotes);
      block.alive = vaddq_u32(block.alive, four.alive);
    }
    const std::uint32_t formed = vaddvq_u32(block.zygotes), alive = vaddvq_u32(block.alive);
    addPackedCounts(formed, alive, zygotes, survivors);
    x = multiplyState(x, table.factor[Draws - 1][n - 1]);  // the block's last draw
  }
  return x;
}

}  // namespace

template <int Draws>
std::uint32_t formBlocksNeon(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                             GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  return formBlocks<Draws>(x, count, bounds, zygotes, survivors);
}

template std::uint32_t formBlocksNeon<3>(std::uint32_t, std::int32_t, const StateBounds&,
                                         GenotypeCounts&, GenotypeCounts&);
template std::uint32_t formBlocksNeon<4>(std::uint32_t, std::int32_t, const StateBounds&,
                                         GenotypeCounts&, GenotypeCounts&);
