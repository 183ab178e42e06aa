// The AVX2 kernel: eight zygotes a step, one in each 32-bit lane. Only its
// functions use AVX2; kernelRuns tells whether the processor has it.
#include <algorithm>

#include "model/zygote_blocks.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

constexpr int lanes = 8;

// The states of eight draws, x times eight factors modulo 2^31 - 1, as
// stateOfDoubledProduct takes them: the even lanes' products come from the
// factors as loaded, the odd lanes' from a load one entry later.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i drawStates(
    __m256i twiceX, const std::uint32_t* factors) {
  const __m256i even =
      _mm256_mul_epu32(twiceX, _mm256_load_si256(reinterpret_cast<const __m256i*>(factors)));
  const __m256i odd =
      _mm256_mul_epu32(twiceX, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(factors + 1)));
  constexpr int oddLanes = 0xaa;
  const __m256i high = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, oddLanes);
  const __m256i low = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), oddLanes);
  const __m256i sum = _mm256_add_epi32(_mm256_srli_epi32(low, 1), high);
  return _mm256_min_epu32(sum, _mm256_sub_epi32(sum, _mm256_set1_epi32(modulus)));
}

[[gnu::target("avx2"), gnu::always_inline]] inline std::int32_t sumLanes(__m256i v) {
  __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4e));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xb1));
  return _mm_cvtsi128_si32(sum);
}

struct Limits {
  __m256i alleleA, copy, death0, death1, death2;
};

// Lane sums of -1 for each zygote counted: those that are not AA, the AB,
// and the survivors by genotype.
struct Tallies {
  __m256i notAA, ab, aliveAA, aliveAB, aliveBB;
};

// Eight zygotes from draw column i; `formed` is -1 in the lanes that count.
// An allele is B when its state lies above alleleA; a zygote survives when
// its survival state lies above the death bound of its genotype.
template <int Draws>
[[gnu::target("avx2"), gnu::always_inline]] inline void formEight(__m256i twiceX,
                                                                  const BlockFactors<Draws>& table,
                                                                  int i, __m256i formed,
                                                                  const Limits& limit, Tallies& t) {
  const __m256i firstB = _mm256_cmpgt_epi32(drawStates(twiceX, &table.factor[0][i]), limit.alleleA);
  __m256i secondB = _mm256_cmpgt_epi32(drawStates(twiceX, &table.factor[1][i]), limit.alleleA);
  if constexpr (Draws == 4) {  // a copy takes the first allele
    const __m256i keeps = _mm256_cmpgt_epi32(drawStates(twiceX, &table.factor[2][i]), limit.copy);
    secondB = _mm256_blendv_epi8(firstB, secondB, keeps);
  }
  const __m256i survival = drawStates(twiceX, &table.factor[Draws - 1][i]);
  const __m256i notAA = _mm256_and_si256(_mm256_or_si256(firstB, secondB), formed);
  const __m256i isAB = _mm256_and_si256(_mm256_xor_si256(firstB, secondB), formed);
  const __m256i isBB = _mm256_and_si256(_mm256_and_si256(firstB, secondB), formed);
  t.notAA = _mm256_add_epi32(t.notAA, notAA);
  t.ab = _mm256_add_epi32(t.ab, isAB);
  const __m256i aliveAA = _mm256_andnot_si256(notAA, _mm256_cmpgt_epi32(survival, limit.death0));
  t.aliveAA = _mm256_add_epi32(t.aliveAA, _mm256_and_si256(aliveAA, formed));
  t.aliveAB = _mm256_add_epi32(t.aliveAB,
                               _mm256_and_si256(isAB, _mm256_cmpgt_epi32(survival, limit.death1)));
  t.aliveBB = _mm256_add_epi32(t.aliveBB,
                               _mm256_and_si256(isBB, _mm256_cmpgt_epi32(survival, limit.death2)));
}

template <int Draws>
[[gnu::target("avx2")]] std::uint32_t formBlocks(std::uint32_t x, std::int32_t count,
                                                 const StateBounds& b, GenotypeCounts& zygotes,
                                                 GenotypeCounts& survivors) {
  const BlockFactors<Draws>& table = blockFactors<Draws>;
  const Limits limit{_mm256_set1_epi32(b.alleleA), _mm256_set1_epi32(b.copy),
                     _mm256_set1_epi32(b.death[0]), _mm256_set1_epi32(b.death[1]),
                     _mm256_set1_epi32(b.death[2])};
  const __m256i all = _mm256_set1_epi32(-1), lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i zero = _mm256_setzero_si256();
  Tallies t{zero, zero, zero, zero, zero};
  for (std::int32_t done = 0; done < count; done += blockZygotes) {
    const std::int32_t n = std::min(count - done, blockZygotes);
    const __m256i twiceX = _mm256_set1_epi64x(2 * static_cast<std::int64_t>(x));
    int i = 0;
    for (; i + lanes <= n; i += lanes) formEight<Draws>(twiceX, table, i, all, limit, t);
    if (i < n)  // the last zygotes of the run, in the lanes below n - i
      formEight<Draws>(twiceX, table, i, _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane), limit,
                       t);
    x = multiplyState(x, table.factor[Draws - 1][n - 1]);  // the block's last draw
  }
  const std::int32_t countAA = count + sumLanes(t.notAA), countAB = -sumLanes(t.ab);
  zygotes.aa += countAA;
  zygotes.ab += countAB;
  zygotes.bb += count - countAA - countAB;
  survivors.aa -= sumLanes(t.aliveAA);
  survivors.ab -= sumLanes(t.aliveAB);
  survivors.bb -= sumLanes(t.aliveBB);
  return x;
}

}  // namespace

template <int Draws>
std::uint32_t formBlocksAvx2(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                             GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  return formBlocks<Draws>(x, count, bounds, zygotes, survivors);
}

#else  // no AVX2 on other processors: kernelRuns answers false there

template <int Draws>
std::uint32_t formBlocksAvx2(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                             GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  return formBlocksPortable<Draws>(x, count, bounds, zygotes, survivors);
}

#endif

template std::uint32_t formBlocksAvx2<3>(std::uint32_t, std::int32_t, const StateBounds&,
                                         GenotypeCounts&, GenotypeCounts&);
template std::uint32_t formBlocksAvx2<4>(std::uint32_t, std::int32_t, const StateBounds&,
                                         GenotypeCounts&, GenotypeCounts&);
