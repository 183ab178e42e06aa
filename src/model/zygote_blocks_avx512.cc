// The AVX-512 kernel: sixteen zygotes a step, one in each 32-bit lane, the
// comparisons in mask registers that choose by blends, and the counts packed
// as the AVX2 kernel packs them. Only its functions use AVX-512 (F, BW, DQ,
// VL); kernelRuns tells whether the processor has them.
//
// The zero-masking forms with every lane set are the plain instructions:
// they spare the compiler's headers an undefined source operand that it
// warns about.
#include <immintrin.h>

#include <algorithm>

#include "model/zygote_blocks.h"

namespace {

constexpr int lanes = 16;
constexpr __mmask16 allLanes = 0xffff;
constexpr __mmask8 allProducts = 0xff;

// The attributes of every function of this kernel but its entry.
#define AVX512_INLINE gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline

// The sums of sixteen draws, x times sixteen factors, as stateOfDoubledProduct
// forms them before it reduces them: the even zygotes' products from the
// first sixteen factors of the step, the odd zygotes' from the second, and
// two shuffles gather the products' low and high halves. Within each 128-bit
// lane the lanes then hold the zygotes in the order 0 2 1 3, the same for
// every draw, so a zygote's draws stay in one lane.
[[AVX512_INLINE]] inline __m512i drawSums(__m512i twiceX, const std::uint32_t* factors) {
  const __m512 even =
      _mm512_castsi512_ps(_mm512_maskz_mul_epu32(allProducts, twiceX, _mm512_load_si512(factors)));
  const __m512 odd = _mm512_castsi512_ps(
      _mm512_maskz_mul_epu32(allProducts, twiceX, _mm512_load_si512(factors + lanes)));
  constexpr int lowHalves = 0x88, highHalves = 0xdd;
  const __m512i low = _mm512_castps_si512(_mm512_maskz_shuffle_ps(allLanes, even, odd, lowHalves));
  const __m512i high =
      _mm512_castps_si512(_mm512_maskz_shuffle_ps(allLanes, even, odd, highHalves));
  return _mm512_add_epi32(_mm512_maskz_srli_epi32(allLanes, low, 1), high);
}

// The zygote that each lane holds.
[[AVX512_INLINE]] inline __m512i laneZygotes() {
  return _mm512_setr_epi32(0, 2, 1, 3, 4, 6, 5, 7, 8, 10, 9, 11, 12, 14, 13, 15);
}

// A sum's state: the smaller of the sum and the sum less the modulus, unsigned.
[[AVX512_INLINE]] inline __m512i stateOf(__m512i sum, __m512i negModulus) {
  return _mm512_maskz_min_epu32(allLanes, sum, _mm512_add_epi32(sum, negModulus));
}

// A sum rotated left by one bit: twice its state when the sum lies below
// 2^31 (the sum is the state), twice the state less one above it (the sum
// is the state plus 2^31 - 1). So a state is at most b exactly when its
// rotated sum is at most 2b, unsigned, and no reduction is needed.
[[AVX512_INLINE]] inline __m512i rotated(__m512i sum) {
  return _mm512_maskz_rol_epi32(allLanes, sum, 1);
}

[[AVX512_INLINE]] inline __m512i twice(std::int32_t bound) {  // 0 .. 2^31 - 2
  return _mm512_set1_epi32(static_cast<std::int32_t>(2 * static_cast<std::uint32_t>(bound)));
}

struct Limits {
  __m512i alleleA, twiceCopy;
  __m512i twiceDeath[3];  // of AA, AB and BB
  __m512i weight[3];      // 1 in the genotype's field (addPackedCounts)
  __m512i negModulus;     // -(2^31 - 1)
};

// Packed counts (addPackedCounts): the zygotes and the survivors.
struct Tallies {
  __m512i zygotes, alive;
};

// A step's zygotes: each lane's weight, and the lanes whose zygote survives.
struct StepZygotes {
  __m512i weight;
  __mmask16 alive;
};

[[AVX512_INLINE]] inline Tallies tally(const Tallies& sum, const StepZygotes& step) {
  return {_mm512_add_epi32(sum.zygotes, step.weight),
          _mm512_mask_add_epi32(sum.alive, step.alive, sum.alive, step.weight)};
}

// A genotype's entry: AA where isAA, BB where isBB, else AB.
[[AVX512_INLINE]] inline __m512i genotypeEntry(const __m512i (&entry)[3], __mmask16 isAA,
                                               __mmask16 isBB) {
  return _mm512_mask_blend_epi32(isAA, _mm512_mask_blend_epi32(isBB, entry[1], entry[2]), entry[0]);
}

// Sixteen zygotes of a step, weighed in the lanes that `formed` sets. An
// allele is A when its state is at most alleleA; with inbreeding a copy
// takes the first allele's draw as its second. A zygote survives when its
// survival state lies above the death bound of its genotype.
template <int Draws>
[[AVX512_INLINE]] inline StepZygotes formSixteen(__m512i twiceX,
                                                 const StepFactors<Draws, lanes>& table, int step,
                                                 __mmask16 formed, const Limits& limit) {
  const __m512i first = drawSums(twiceX, table.factor[0][step]);
  __m512i second = drawSums(twiceX, table.factor[1][step]);
  if constexpr (Draws == 4) {
    const __m512i copy = rotated(drawSums(twiceX, table.factor[2][step]));
    second = _mm512_mask_blend_epi32(_mm512_cmple_epu32_mask(copy, limit.twiceCopy), second, first);
  }
  const __m512i survival = rotated(drawSums(twiceX, table.factor[Draws - 1][step]));
  const __mmask16 firstA = _mm512_cmple_epi32_mask(stateOf(first, limit.negModulus), limit.alleleA);
  const __mmask16 secondB =
      _mm512_cmpgt_epi32_mask(stateOf(second, limit.negModulus), limit.alleleA);
  const __mmask16 isAA = _kandn_mask16(secondB, firstA);
  const __mmask16 isBB = _kandn_mask16(firstA, secondB);
  const __m512i weight = _mm512_maskz_mov_epi32(formed, genotypeEntry(limit.weight, isAA, isBB));
  return {weight, _mm512_cmpgt_epu32_mask(survival, genotypeEntry(limit.twiceDeath, isAA, isBB))};
}

[[AVX512_INLINE]] inline std::uint32_t sumLanes(__m512i v) {
  constexpr __mmask8 allQuads = 0xf;
  const __m256i half = _mm256_add_epi32(_mm512_maskz_extracti64x4_epi64(allQuads, v, 0),
                                        _mm512_maskz_extracti64x4_epi64(allQuads, v, 1));
  __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4e));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xb1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
}

// A block of n zygotes from the running state x, added to the counts.
template <int Draws>
[[AVX512_INLINE]] inline void formBlock(std::uint32_t x, int n, const Limits& limit,
                                        GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  const StepFactors<Draws, lanes>& table = stepFactors<Draws, lanes>;
  const __m512i twiceX = _mm512_set1_epi64(2 * static_cast<std::int64_t>(x));
  const int steps = n / lanes;
  Tallies sum{_mm512_setzero_si512(), _mm512_setzero_si512()};
  // The last zygotes of the run, in the lanes of those below n - steps * lanes,
  // before the whole steps: so the compiler keeps the sums in place through them.
  if (steps * lanes < n) {
    const __mmask16 last =
        _mm512_cmpgt_epi32_mask(_mm512_set1_epi32(n - steps * lanes), laneZygotes());
    sum = tally(sum, formSixteen<Draws>(twiceX, table, steps, last, limit));
  }
  for (int step = 0; step < steps; ++step)
    sum = tally(sum, formSixteen<Draws>(twiceX, table, step, allLanes, limit));
  addPackedCounts(sumLanes(sum.zygotes), sumLanes(sum.alive), zygotes, survivors);
}

template <int Draws>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] std::uint32_t formBlocks(
    std::uint32_t x, std::int32_t count, const StateBounds& b, GenotypeCounts& zygotes,
    GenotypeCounts& survivors) {
  const Limits limit{
      _mm512_set1_epi32(b.alleleA),
      twice(b.copy),
      {twice(b.death[0]), twice(b.death[1]), twice(b.death[2])},
      {_mm512_set1_epi32(weightAA), _mm512_set1_epi32(weightAB), _mm512_set1_epi32(weightBB)},
      _mm512_set1_epi32(-modulus)};
  GenotypeCounts runZygotes{0, 0, 0}, runSurvivors{0, 0, 0};
  for (std::int32_t done = 0; done < count; done += blockZygotes) {
    const std::int32_t n = std::min(count - done, blockZygotes);
    formBlock<Draws>(x, n, limit, runZygotes, runSurvivors);
    x = multiplyState(x, blockFactors<Draws>.factor[Draws - 1][n - 1]);  // the block's last draw
  }
  addCounts(runZygotes, zygotes);
  addCounts(runSurvivors, survivors);
  return x;
}

#undef AVX512_INLINE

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
