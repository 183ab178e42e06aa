// The AVX-512 kernel: sixteen zygotes a step, one in each 32-bit lane, the
// comparisons in mask registers and the counts by masked addition. Only its
// functions use AVX-512 (F, BW, DQ, VL); kernelRuns tells whether the
// processor has them.
#include <immintrin.h>

#include <algorithm>

#include "model/zygote_blocks.h"

namespace {

constexpr int lanes = 16;

// drawStates loads sixteen factors aligned from entry i of a row, i a multiple
// of the lanes below blockZygotes, and sixteen more from entry i + 1: every
// row must start on 64 bytes and hold one entry beyond the block.
static_assert(alignof(BlockFactors<3>) % 64 == 0 && alignof(BlockFactors<4>) % 64 == 0,
              "the factor tables start on 64 bytes");
static_assert((blockZygotes + rowPadding) * sizeof(std::uint32_t) % 64 == 0,
              "every row of factors starts on 64 bytes");
static_assert(blockZygotes % lanes == 0 && rowPadding >= 1,
              "the load one entry late stays inside its row");

// The states of sixteen draws, x times sixteen factors modulo 2^31 - 1, as
// stateOfDoubledProduct takes them: the even lanes' products come from the
// factors as loaded, the odd lanes' from a load one entry later, and two
// merging shuffles gather the high and the low halves. (The zero-masking
// forms with every lane set are the plain instructions; they spare the
// compiler's headers an undefined source operand that it warns about.)
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline __m512i drawStates(
    __m512i twiceX, const std::uint32_t* factors) {
  constexpr __mmask8 allProducts = 0xff;
  constexpr __mmask16 allLanes = 0xffff, evenLanes = 0x5555, oddLanes = 0xaaaa;
  const __m512i even = _mm512_maskz_mul_epu32(allProducts, twiceX, _mm512_load_si512(factors));
  const __m512i odd = _mm512_maskz_mul_epu32(allProducts, twiceX, _mm512_loadu_si512(factors + 1));
  const __m512i high = _mm512_mask_shuffle_epi32(odd, evenLanes, even, _MM_PERM_DDBB);
  const __m512i low = _mm512_mask_shuffle_epi32(even, oddLanes, odd, _MM_PERM_CCAA);
  const __m512i sum = _mm512_add_epi32(_mm512_maskz_srli_epi32(allLanes, low, 1), high);
  return _mm512_maskz_min_epu32(allLanes, sum, _mm512_sub_epi32(sum, _mm512_set1_epi32(modulus)));
}

[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline std::int32_t
sumLanes(__m512i v) {
  alignas(64) std::int32_t lane[lanes];
  _mm512_store_si512(lane, v);
  std::int32_t sum = 0;
  for (std::int32_t count : lane) sum += count;
  return sum;
}

struct Limits {
  __m512i alleleA, copy, death0, death1, death2;
};

struct Tallies {
  __m512i aa, ab, aliveAA, aliveAB, aliveBB;
};

// Sixteen zygotes from draw column i, counted in the lanes that `formed`
// sets. An allele is B when its state lies above alleleA; a zygote survives
// when its survival state lies above the death bound of its genotype.
template <int Draws>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline void formSixteen(
    __m512i twiceX, const BlockFactors<Draws>& table, int i, __mmask16 formed, const Limits& limit,
    Tallies& t) {
  const __mmask16 firstB =
      _mm512_cmpgt_epi32_mask(drawStates(twiceX, &table.factor[0][i]), limit.alleleA);
  __mmask16 secondB =
      _mm512_cmpgt_epi32_mask(drawStates(twiceX, &table.factor[1][i]), limit.alleleA);
  if constexpr (Draws == 4) {  // a copy takes the first allele
    const __mmask16 copies =
        _mm512_cmple_epi32_mask(drawStates(twiceX, &table.factor[2][i]), limit.copy);
    secondB = static_cast<__mmask16>((copies & firstB) | (~copies & secondB));
  }
  const __m512i survival = drawStates(twiceX, &table.factor[Draws - 1][i]);
  const auto isAA = static_cast<__mmask16>(~(firstB | secondB) & formed);
  const auto isAB = static_cast<__mmask16>((firstB ^ secondB) & formed);
  const auto isBB = static_cast<__mmask16>(firstB & secondB & formed);
  const __m512i one = _mm512_set1_epi32(1);
  t.aa = _mm512_mask_add_epi32(t.aa, isAA, t.aa, one);
  t.ab = _mm512_mask_add_epi32(t.ab, isAB, t.ab, one);
  t.aliveAA = _mm512_mask_add_epi32(
      t.aliveAA, _mm512_mask_cmpgt_epi32_mask(isAA, survival, limit.death0), t.aliveAA, one);
  t.aliveAB = _mm512_mask_add_epi32(
      t.aliveAB, _mm512_mask_cmpgt_epi32_mask(isAB, survival, limit.death1), t.aliveAB, one);
  t.aliveBB = _mm512_mask_add_epi32(
      t.aliveBB, _mm512_mask_cmpgt_epi32_mask(isBB, survival, limit.death2), t.aliveBB, one);
}

template <int Draws>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] std::uint32_t formBlocks(
    std::uint32_t x, std::int32_t count, const StateBounds& b, GenotypeCounts& zygotes,
    GenotypeCounts& survivors) {
  const BlockFactors<Draws>& table = blockFactors<Draws>;
  const Limits limit{_mm512_set1_epi32(b.alleleA), _mm512_set1_epi32(b.copy),
                     _mm512_set1_epi32(b.death[0]), _mm512_set1_epi32(b.death[1]),
                     _mm512_set1_epi32(b.death[2])};
  const __m512i zero = _mm512_setzero_si512();
  Tallies t{zero, zero, zero, zero, zero};
  for (std::int32_t done = 0; done < count; done += blockZygotes) {
    const std::int32_t n = std::min(count - done, blockZygotes);
    const __m512i twiceX = _mm512_set1_epi64(2 * static_cast<std::int64_t>(x));
    int i = 0;
    for (; i + lanes <= n; i += lanes) formSixteen<Draws>(twiceX, table, i, 0xffff, limit, t);
    if (i < n) {  // the last zygotes of the run, in the lanes below n - i
      const auto formed = static_cast<__mmask16>((1u << (n - i)) - 1);
      formSixteen<Draws>(twiceX, table, i, formed, limit, t);
    }
    x = multiplyState(x, table.factor[Draws - 1][n - 1]);  // the block's last draw
  }
  const std::int32_t countAA = sumLanes(t.aa);
  const std::int32_t countAB = sumLanes(t.ab);
  zygotes.aa += countAA;
  zygotes.ab += countAB;
  zygotes.bb += count - countAA - countAB;
  survivors.aa += sumLanes(t.aliveAA);
  survivors.ab += sumLanes(t.aliveAB);
  survivors.bb += sumLanes(t.aliveBB);
  return x;
}

}  // namespace

template <int Draws>
std::uint32_t formBlocksAvx512(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                               GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  return formBlocks<Draws>(x, count, bounds, zygotes, survivors);
}

template std::uint32_t formBlocksAvx512<3>(std::uint32_t, std::int32_t, const StateBounds&,
                                           GenotypeCounts&, GenotypeCounts&);
template std::uint32_t formBlocksAvx512<4>(std::uint32_t, std::int32_t, const StateBounds&,
                                           GenotypeCounts&, GenotypeCounts&);
