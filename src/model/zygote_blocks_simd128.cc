// The WebAssembly kernel: four zygotes a step, one in each 32-bit lane of
// the 128-bit vectors. It is built where the program is compiled for them
// (-msimd128), and then always chosen.
#include <wasm_simd128.h>

#include <algorithm>

#include "model/zygote_blocks.h"

namespace {

constexpr int lanes = 4;

// The extending multiplies, the 64-bit products of the low or the high two
// 32-bit lanes, written out: the compiler rewrites its own form of them, when
// one operand has the same value in every lane, into a widening and a 64-bit
// multiply, which the engines carry out in several instructions.
[[gnu::always_inline]] inline v128_t productsLow(v128_t a, v128_t b) {
  v128_t product;
  __asm__("local.get %1\n\tlocal.get %2\n\ti64x2.extmul_low_i32x4_u\n\tlocal.set %0"
          : "=r"(product)
          : "r"(a), "r"(b));
  return product;
}

[[gnu::always_inline]] inline v128_t productsHigh(v128_t a, v128_t b) {
  v128_t product;
  __asm__("local.get %1\n\tlocal.get %2\n\ti64x2.extmul_high_i32x4_u\n\tlocal.set %0"
          : "=r"(product)
          : "r"(a), "r"(b));
  return product;
}

// The lanes of a that are set in the mask, written out too: the compiler
// makes its own form of this, with a comparison's result for the mask, a lane
// select from a and zero, which the engines carry out in three instructions.
[[gnu::always_inline]] inline v128_t masked(v128_t a, v128_t mask) {
  v128_t result;
  __asm__("local.get %1\n\tlocal.get %2\n\tv128.and\n\tlocal.set %0"
          : "=r"(result)
          : "r"(a), "r"(mask));
  return result;
}

// The states of four draws, x times four factors modulo 2^31 - 1, as
// stateOfDoubledProduct takes them: the extending multiplies give the four
// 64-bit products, two shuffles their low and their high halves in the
// lanes' order, and the sums of those are reduced by the smaller of a sum and
// the sum less the modulus, unsigned. (Reduced, not compared unreduced as the
// AVX2 loop does: the engines make a minimum one instruction, the lane select
// that picks a threshold by the sum's sign three.)
[[gnu::always_inline]] inline v128_t drawStates(v128_t twiceX, const std::uint32_t* factors) {
  const v128_t factor = wasm_v128_load(factors);
  const v128_t first = productsLow(factor, twiceX);
  const v128_t second = productsHigh(factor, twiceX);
  const v128_t low = wasm_i32x4_shuffle(first, second, 0, 2, 4, 6);
  const v128_t high = wasm_i32x4_shuffle(first, second, 1, 3, 5, 7);
  const v128_t sum = wasm_i32x4_add(high, wasm_u32x4_shr(low, 1));
  return wasm_u32x4_min(sum, wasm_i32x4_sub(sum, wasm_i32x4_splat(modulus)));
}

// The byte indices of each lane's entry of a genotype table (genotypeBytes).
[[gnu::always_inline]] inline v128_t genotypeIndices(v128_t firstA, v128_t secondA) {
  const v128_t byteRows = wasm_i8x16_make(0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12);
  return wasm_i8x16_sub(wasm_i8x16_sub(byteRows, firstA), secondA);
}

v128_t genotypeTable(std::int32_t aa, std::int32_t ab, std::int32_t bb) {
  const GenotypeBytes table = genotypeBytes(aa, ab, bb);
  return wasm_v128_load(table.byte);
}

struct Limits {
  v128_t alleleA, copy;  // the bounds plus one: a state is at most a bound when below them
  v128_t death;          // the death bound of each genotype, as genotypeTable lays it out
  v128_t weight;         // 1 in the genotype's field, likewise
};

// Packed counts (addPackedCounts): the zygotes and the survivors.
struct Tallies {
  v128_t zygotes, alive;
};

// Four zygotes from draw column i; with Masked, counted only in the lanes
// where `formed` is all ones. An allele is A when its state is at most
// alleleA; a zygote survives when its survival state lies above the death
// bound of its genotype. Every state and bound is below 2^31: signed
// comparisons.
template <int Draws, bool Masked>
[[gnu::always_inline]] inline Tallies formFour(v128_t twiceX, const BlockFactors<Draws>& table,
                                               int i, v128_t formed, const Limits& limit) {
  const v128_t firstA = wasm_i32x4_gt(limit.alleleA, drawStates(twiceX, &table.factor[0][i]));
  v128_t secondA = wasm_i32x4_gt(limit.alleleA, drawStates(twiceX, &table.factor[1][i]));
  if constexpr (Draws == 4) {  // a copy takes the first allele
    const v128_t copies = wasm_i32x4_gt(limit.copy, drawStates(twiceX, &table.factor[2][i]));
    secondA = wasm_v128_bitselect(firstA, secondA, copies);
  }
  const v128_t survival = drawStates(twiceX, &table.factor[Draws - 1][i]);
  const v128_t genotype = genotypeIndices(firstA, secondA);
  const v128_t alive = wasm_i32x4_gt(survival, wasm_i8x16_swizzle(limit.death, genotype));
  v128_t weight = wasm_i8x16_swizzle(limit.weight, genotype);
  if constexpr (Masked) weight = masked(weight, formed);
  return {weight, masked(weight, alive)};
}

std::uint32_t sumLanes(v128_t v) {
  return wasm_u32x4_extract_lane(v, 0) + wasm_u32x4_extract_lane(v, 1) +
         wasm_u32x4_extract_lane(v, 2) + wasm_u32x4_extract_lane(v, 3);
}

// The block's whole steps of four, from draw column 0. A small function of
// its own (and too large for the link to put into its one caller), called
// for every block: the engine compiles it with its optimizing compiler soon
// after the first calls, rather than once the whole generation step around
// it is compiled so.
template <int Draws>
[[gnu::noinline]] Tallies formSteps(v128_t twiceX, int steps, const Limits& limit) {
  const BlockFactors<Draws>& table = blockFactors<Draws>;
  const v128_t all = wasm_i32x4_splat(-1);
  v128_t zygotes = wasm_i32x4_splat(0), alive = wasm_i32x4_splat(0);  // in registers
  for (int i = 0; i < steps * lanes; i += lanes) {
    const Tallies four = formFour<Draws, false>(twiceX, table, i, all, limit);
    zygotes = wasm_i32x4_add(zygotes, four.zygotes);
    alive = wasm_i32x4_add(alive, four.alive);
  }
  return {zygotes, alive};
}

template <int Draws>
std::uint32_t formBlocks(std::uint32_t x, std::int32_t count, const StateBounds& b,
                         GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  const Limits limit{wasm_i32x4_splat(b.alleleA + 1), wasm_i32x4_splat(b.copy + 1),
                     genotypeTable(b.death[0], b.death[1], b.death[2]),
                     genotypeTable(weightAA, weightAB, weightBB)};
  const v128_t lane = wasm_i32x4_make(0, 1, 2, 3);
  for (std::int32_t done = 0; done < count; done += blockZygotes) {
    const std::int32_t n = std::min(count - done, blockZygotes);
    const v128_t twiceX = wasm_i32x4_splat(static_cast<std::int32_t>(2 * x));  // x < 2^31
    Tallies block = formSteps<Draws>(twiceX, n / lanes, limit);
    const int i = n / lanes * lanes;
    if (i < n) {  // the last zygotes of the run, in the lanes below n - i
      const v128_t last = wasm_i32x4_gt(wasm_i32x4_splat(n - i), lane);
      const Tallies four = formFour<Draws, true>(twiceX, blockFactors<Draws>, i, last, limit);
      block.zygotes = wasm_i32x4_add(block.zygotes, four.zygotes);
      block.alive = wasm_i32x4_add(block.alive, four.alive);
    }
    const std::uint32_t formed = sumLanes(block.zygotes), alive = sumLanes(block.alive);
    addPackedCounts(formed, alive, zygotes, survivors);
    x = multiplyState(x, blockFactors<Draws>.factor[Draws - 1][n - 1]);  // the block's last draw
  }
  return x;
}

}  // namespace

template <int Draws>
std::uint32_t formBlocksSimd128(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                                GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  return formBlocks<Draws>(x, count, bounds, zygotes, survivors);
}

template std::uint32_t formBlocksSimd128<3>(std::uint32_t, std::int32_t, const StateBounds&,
                                            GenotypeCounts&, GenotypeCounts&);
template std::uint32_t formBlocksSimd128<4>(std::uint32_t, std::int32_t, const StateBounds&,
                                            GenotypeCounts&, GenotypeCounts&);
