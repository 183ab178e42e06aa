// The AVX2 kernel: eight zygotes a step, one in each 32-bit lane. Only its
// functions use AVX2; kernelRuns tells whether the processor has it.
#include <immintrin.h>

#include <algorithm>

#include "model/zygote_blocks.h"

namespace {

constexpr int lanes = 8;

// The sums of eight draws, x times eight factors, as stateOfDoubledProduct
// forms them before it reduces them: the even zygotes' products from the
// first eight factors of the step, the odd zygotes' from the second, and two
// shuffles gather the products' low and high halves. Within each 128-bit half
// the lanes then hold the zygotes in the order 0 2 1 3, the same for every
// draw, so a zygote's draws stay in one lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i drawSums(__m256i twiceX,
                                                                    const std::uint32_t* factors) {
  const auto* pair = reinterpret_cast<const __m256i*>(factors);
  const __m256 even = _mm256_castsi256_ps(_mm256_mul_epu32(twiceX, _mm256_load_si256(pair)));
  const __m256 odd = _mm256_castsi256_ps(_mm256_mul_epu32(twiceX, _mm256_load_si256(pair + 1)));
  constexpr int lowHalves = 0x88, highHalves = 0xdd;
  const __m256i low = _mm256_castps_si256(_mm256_shuffle_ps(even, odd, lowHalves));
  const __m256i high = _mm256_castps_si256(_mm256_shuffle_ps(even, odd, highHalves));
  return _mm256_add_epi32(_mm256_srli_epi32(low, 1), high);
}

// The zygote that each lane holds.
[[gnu::target("avx2")]] __m256i laneZygotes() { return _mm256_setr_epi32(0, 2, 1, 3, 4, 6, 5, 7); }

// A sum below 2^31 is its state; a larger one, negative as a signed lane, is
// its state plus 2^31 - 1. So a state is at most b when its sum is below
// b + 1, or, for a negative sum, below b - 2^31: one signed comparison with
// the threshold that the sum's sign bit picks, and no reduction.
struct AtMost {
  __m256i nonNegative, negative;
};

[[gnu::target("avx2")]] AtMost atMost(std::int32_t bound) {
  const auto b = static_cast<std::uint32_t>(bound);  // 0 .. 2^31 - 2
  return {_mm256_set1_epi32(static_cast<std::int32_t>(b + 1)),
          _mm256_set1_epi32(static_cast<std::int32_t>(b + 0x80000000u))};
}

// -1 in the lanes whose state is at most the bound; the float blend picks
// each lane by its sign bit.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i isAtMost(__m256i sum,
                                                                    const AtMost& bound) {
  const __m256 threshold =
      _mm256_blendv_ps(_mm256_castsi256_ps(bound.nonNegative), _mm256_castsi256_ps(bound.negative),
                       _mm256_castsi256_ps(sum));
  return _mm256_cmpgt_epi32(_mm256_castps_si256(threshold), sum);
}

[[gnu::target("avx2"), gnu::always_inline]] inline std::int32_t sumLanes(__m256i v) {
  __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4e));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xb1));
  return _mm_cvtsi128_si32(sum);
}

// A zygote's genotype as the sum of its two allele masks (-1 for A), whose
// low two bits pick an entry of a table held in both 128-bit halves:
// AA entry 2, AB entry 3, BB entry 0.
constexpr int entryAA = 2, entryAB = 3, entryBB = 0;

[[gnu::target("avx2")]] __m256 genotypeTable(std::int32_t aa, std::int32_t ab, std::int32_t bb) {
  alignas(32) std::int32_t entry[lanes] = {};
  for (int half = 0; half < lanes; half += lanes / 2) {
    entry[half + entryAA] = aa;
    entry[half + entryAB] = ab;
    entry[half + entryBB] = bb;
  }
  return _mm256_castsi256_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(entry)));
}

// An entry of a genotype table for each lane's genotype.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i lookUp(__m256 table, __m256i genotype) {
  return _mm256_castps_si256(_mm256_permutevar_ps(table, genotype));
}

struct Limits {
  AtMost alleleA, copy;
  __m256 death;        // the death bound of each genotype's entry
  __m256 weight;       // 1 in the genotype's field
  __m256i negModulus;  // -(2^31 - 1)
};

// Packed counts (addPackedCounts): the zygotes and the survivors.
struct Tallies {
  __m256i zygotes, alive;
};

// A step's zygotes before selection: each lane's genotype (the sum of its
// two allele masks) and the unreduced sum of its survival draw.
struct StepZygotes {
  __m256i genotype, survival;
};

// An allele is A when its state is at most alleleA; with inbreeding a copy
// takes the first allele.
template <int Draws>
[[gnu::target("avx2"), gnu::always_inline]] inline StepZygotes stepZygotes(
    __m256i twiceX, const StepFactors<Draws, lanes>& table, int step, const Limits& limit) {
  const __m256i firstA = isAtMost(drawSums(twiceX, table.factor[0][step]), limit.alleleA);
  __m256i secondA = isAtMost(drawSums(twiceX, table.factor[1][step]), limit.alleleA);
  if constexpr (Draws == 4) {
    const __m256i copies = isAtMost(drawSums(twiceX, table.factor[2][step]), limit.copy);
    secondA = _mm256_castps_si256(_mm256_blendv_ps(
        _mm256_castsi256_ps(secondA), _mm256_castsi256_ps(firstA), _mm256_castsi256_ps(copies)));
  }
  return {_mm256_add_epi32(firstA, secondA),
          drawSums(twiceX, table.factor[Draws - 1][step])};
}

// A step's zygotes counted in the lanes where `formed` is -1: a zygote
// survives when its survival state lies above the death bound of its genotype.
[[gnu::target("avx2"), gnu::always_inline]] inline Tallies tallyEight(const StepZygotes& step,
                                                                     __m256i formed,
                                                                     const Limits& limit) {
  const __m256i sum = step.survival;
  const __m256i survival = _mm256_min_epu32(sum, _mm256_add_epi32(sum, limit.negModulus));
  const __m256i alive = _mm256_cmpgt_epi32(survival, lookUp(limit.death, step.genotype));
  const __m256i weight = _mm256_and_si256(lookUp(limit.weight, step.genotype), formed);
  return {weight, _mm256_and_si256(weight, alive)};
}

template <int Draws>
[[gnu::target("avx2"), gnu::always_inline]] inline Tallies formEight(
    __m256i twiceX, const StepFactors<Draws, lanes>& table, int step, __m256i formed,
    const Limits& limit) {
  return tallyEight(stepZygotes<Draws>(twiceX, table, step, limit), formed, limit);
}

// The whole steps of eight in a block's first n zygotes. The next step's
// genotypes are formed while the present step is tallied, so that the
// multiplies' latency is hidden behind independent work.
template <int Draws>
[[gnu::target("avx2"), gnu::noinline]] Tallies formWhole(__m256i twiceX, int n,
                                                         const Limits& limit) {
  const StepFactors<Draws, lanes>& table = stepFactors<Draws, lanes>;
  const __m256i all = _mm256_set1_epi32(-1);
  __m256i zygotes = _mm256_setzero_si256(), alive = _mm256_setzero_si256();
  const int steps = n / lanes;
  if (steps == 0) return {zygotes, alive};
  StepZygotes next = stepZygotes<Draws>(twiceX, table, 0, limit);
  for (int step = 1; step < steps; ++step) {
    const StepZygotes now = next;
    next = stepZygotes<Draws>(twiceX, table, step, limit);
    const Tallies eight = tallyEight(now, all, limit);
    zygotes = _mm256_add_epi32(zygotes, eight.zygotes);
    alive = _mm256_add_epi32(alive, eight.alive);
  }
  const Tallies last = tallyEight(next, all, limit);
  return {_mm256_add_epi32(zygotes, last.zygotes), _mm256_add_epi32(alive, last.alive)};
}

// A block's counts, summed over the lanes and taken apart by genotype.
[[gnu::target("avx2"), gnu::always_inline]] inline void addBlock(const Tallies& block,
                                                                 GenotypeCounts& zygotes,
                                                                 GenotypeCounts& survivors) {
  const auto formed = static_cast<std::uint32_t>(sumLanes(block.zygotes));
  const auto alive = static_cast<std::uint32_t>(sumLanes(block.alive));
  addPackedCounts(formed, alive, zygotes, survivors);
}

template <int Draws>
[[gnu::target("avx2")]] std::uint32_t formBlocks(std::uint32_t x, std::int32_t count,
                                                 const StateBounds& b, GenotypeCounts& zygotes,
                                                 GenotypeCounts& survivors) {
  const BlockFactors<Draws>& table = blockFactors<Draws>;
  const Limits limit{atMost(b.alleleA), atMost(b.copy),
                     genotypeTable(b.death[0], b.death[1], b.death[2]),
                     genotypeTable(weightAA, weightAB, weightBB), _mm256_set1_epi32(-modulus)};
  const __m256i lane = laneZygotes();
  GenotypeCounts runZygotes{0, 0, 0}, runSurvivors{0, 0, 0};
  for (std::int32_t done = 0; done < count; done += blockZygotes) {
    const std::int32_t n = std::min(count - done, blockZygotes);
    const __m256i twiceX = _mm256_set1_epi64x(2 * static_cast<std::int64_t>(x));
    addBlock(formWhole<Draws>(twiceX, n, limit), runZygotes, runSurvivors);
    const int whole = n / lanes * lanes;
    if (whole < n) {  // the last zygotes of the run, in the lanes of those below n - whole
      const __m256i last = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - whole), lane);
      addBlock(formEight<Draws>(twiceX, stepFactors<Draws, lanes>, whole / lanes, last, limit),
               runZygotes, runSurvivors);
    }
    x = multiplyState(x, table.factor[Draws - 1][n - 1]);  // the block's last draw
  }
  addCounts(runZygotes, zygotes);
  addCounts(runSurvivors, survivors);
  return x;
}

}  // namespace

template <int Draws>
std::uint32_t formBlocksAvx2(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                             GenotypeCounts& zygotes, GenotypeCounts& survivors) {
  return formBlocks<Draws>(x, count, bounds, zygotes, survivors);
}

template std::uint32_t formBlocksAvx2<3>(std::uint32_t, std::int32_t, const StateBounds&,
                                         GenotypeCounts&, GenotypeCounts&);
template std::uint32_t formBlocksAvx2<4>(std::uint32_t, std::int32_t, const StateBounds&,
                                         GenotypeCounts&, GenotypeCounts&);
