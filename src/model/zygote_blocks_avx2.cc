// The AVX2 kernel: eight zygotes a step, one in each 32-bit lane. Only its
// functions use AVX2; formZygoteRun calls it when the processor has it.
#include <algorithm>

#include "model/zygote_blocks.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

// The states of eight draws: x times eight factors modulo 2^31 - 1. The
// products of the even and the odd lanes are formed 64 bits wide, folded
// once each, put back together and folded again (see multiplyState).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i drawStates(
    __m256i x, const std::uint32_t* factors) {
  const __m256i m = _mm256_load_si256(reinterpret_cast<const __m256i*>(factors));
  const __m256i low31 = _mm256_set1_epi64x(0x7fffffff);
  __m256i even = _mm256_mul_epu32(x, m);
  __m256i odd = _mm256_mul_epu32(x, _mm256_srli_epi64(m, 32));
  even = _mm256_add_epi64(_mm256_and_si256(even, low31), _mm256_srli_epi64(even, 31));
  odd = _mm256_add_epi64(_mm256_and_si256(odd, low31), _mm256_srli_epi64(odd, 31));
  const __m256i folded = _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
  return _mm256_add_epi32(_mm256_and_si256(folded, _mm256_set1_epi32(0x7fffffff)),
                          _mm256_srli_epi32(folded, 31));
}

[[gnu::target("avx2"), gnu::always_inline]] inline std::int32_t sumLanes(__m256i v) {
  __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4e));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xb1));
  return _mm_cvtsi128_si32(sum);
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i above(__m256i states, __m256i bound) {
  return _mm256_cmpgt_epi32(states, bound);
}

// Masks are 0 or -1 in each lane, and subtracting one counts it. An allele
// is B when its state lies above alleleA; a zygote survives when its
// survival state lies above the death bound of its genotype.
template <int Draws>
[[gnu::target("avx2")]] std::uint32_t formBlocks(std::uint32_t x, std::int32_t count,
                                                 const StateBounds& b, GenotypeCounts& zygotes,
                                                 GenotypeCounts& survivors) {
  const BlockFactors<Draws>& table = blockFactors<Draws>;
  const __m256i alleleA = _mm256_set1_epi32(b.alleleA), copy = _mm256_set1_epi32(b.copy);
  const __m256i death0 = _mm256_set1_epi32(b.death[0]), death1 = _mm256_set1_epi32(b.death[1]),
                death2 = _mm256_set1_epi32(b.death[2]);
  __m256i aa = _mm256_setzero_si256(), ab = aa, aliveAA = aa, aliveAB = aa, aliveBB = aa;
  for (std::int32_t done = 0; done < count; done += blockZygotes) {
    const std::int32_t n = std::min(count - done, blockZygotes);
    const __m256i start = _mm256_set1_epi64x(x), formedBelow = _mm256_set1_epi32(n);
    __m256i zygote = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int i = 0; i < blockZygotes; i += 8) {
      const __m256i formed =
          _mm256_cmpgt_epi32(formedBelow, zygote);  // the last block may be partial
      zygote = _mm256_add_epi32(zygote, _mm256_set1_epi32(8));
      const __m256i firstB = above(drawStates(start, &table.factor[0][i]), alleleA);
      __m256i secondB = above(drawStates(start, &table.factor[1][i]), alleleA);
      if constexpr (Draws == 4) {  // a copy takes the first allele
        secondB = _mm256_blendv_epi8(firstB, secondB,
                                     above(drawStates(start, &table.factor[2][i]), copy));
      }
      const __m256i survival = drawStates(start, &table.factor[Draws - 1][i]);
      const __m256i isAA = _mm256_andnot_si256(_mm256_or_si256(firstB, secondB), formed);
      const __m256i isAB = _mm256_and_si256(_mm256_xor_si256(firstB, secondB), formed);
      const __m256i isBB = _mm256_and_si256(_mm256_and_si256(firstB, secondB), formed);
      aa = _mm256_sub_epi32(aa, isAA);
      ab = _mm256_sub_epi32(ab, isAB);
      aliveAA = _mm256_sub_epi32(aliveAA, _mm256_and_si256(isAA, above(survival, death0)));
      aliveAB = _mm256_sub_epi32(aliveAB, _mm256_and_si256(isAB, above(survival, death1)));
      aliveBB = _mm256_sub_epi32(aliveBB, _mm256_and_si256(isBB, above(survival, death2)));
    }
    x = multiplyState(x, table.factor[Draws - 1][n - 1]);  // the block's last draw
  }
  const std::int32_t countAA = sumLanes(aa), countAB = sumLanes(ab);
  zygotes.aa += countAA;
  zygotes.ab += countAB;
  zygotes.bb += count - countAA - countAB;
  survivors.aa += sumLanes(aliveAA);
  survivors.ab += sumLanes(aliveAB);
  survivors.bb += sumLanes(aliveBB);
  return x;
}

}  // namespace

template <int Draws>
std::uint32_t formBlocksAvx2(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                             GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  return formBlocks<Draws>(x, count, bounds, zygotes, survivors);
}

#else  // no AVX2 on other processors: formZygoteRun never calls it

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
