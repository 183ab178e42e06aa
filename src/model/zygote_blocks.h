// The kernels behind formZygoteRunBy: zygotes formed a block at a time.
#ifndef VARNIX_MODEL_ZYGOTE_BLOCKS_H
#define VARNIX_MODEL_ZYGOTE_BLOCKS_H

#include <cstdint>

#include "base/platform.h"
#include "model/generator.h"
#include "model/population.h"
#include "model/zygote_run.h"

// Every draw of a block is the block's starting state times a fixed power
// of the multiplier, so no draw waits for another and many zygotes are
// formed at once in vector registers. Each block costs a reduction of the
// counts and a step of the state besides, so a block is as large as its
// counts' fields allow in a round number: the largest population takes 20.
inline constexpr int blockZygotes = 512;

// Each row ends in 16 unused entries, so that the factors from one entry
// later (the odd lanes' factors) may be read for a whole step.
inline constexpr int rowPadding = 16;

// factor[r][i] takes a block's starting state to draw r of its zygote i.
template <int Draws>
struct BlockFactors {
  alignas(64) std::uint32_t factor[Draws][blockZygotes + rowPadding];
};

template <int Draws>
constexpr BlockFactors<Draws> makeBlockFactors();

template <int Draws>
inline constexpr BlockFactors<Draws> blockFactors = makeBlockFactors<Draws>();

// The factors of each step of Lanes zygotes laid out for two aligned loads
// of a 64-bit multiply: the step's factors as they are, then those from one
// entry later, whose even entries are the odd zygotes' factors.
template <int Draws, int Lanes>
struct StepFactors {
  alignas(64) std::uint32_t factor[Draws][blockZygotes / Lanes][2 * Lanes];
};

template <int Draws, int Lanes>
constexpr StepFactors<Draws, Lanes> makeStepFactors();

template <int Draws, int Lanes>
inline constexpr StepFactors<Draws, Lanes> stepFactors = makeStepFactors<Draws, Lanes>();

// The vector kernels count a genotype's zygotes in a field of its own of one
// 32-bit sum, which holds a block's zygotes of that genotype (at most
// blockZygotes) over all lanes without overflow: a zygote adds its
// genotype's weight, 1 in its field.
inline constexpr int countFieldBits = 10;
inline constexpr std::uint32_t countField = (1u << countFieldBits) - 1;
inline constexpr std::int32_t weightAA = 1, weightAB = 1 << countFieldBits,
                              weightBB = 1 << (2 * countFieldBits);
static_assert(blockZygotes <= countField && 3 * countFieldBits <= 32);

// Adds a block's packed sums of the zygotes and of the survivors to the counts.
void addPackedCounts(std::uint32_t formed, std::uint32_t alive, GenotypeCounts& zygotes,
                     GenotypeCounts& survivors);

// A table of a 32-bit value for each genotype, for a look-up of four values
// at once by a byte shuffle: byte 4j + a holds byte j of the value of a
// zygote with a alleles A (BB 0, AB 1, AA 2), so that the indices of a lane
// are 4j less its two allele masks (-1 for A) in each byte.
struct GenotypeBytes {
  std::uint8_t byte[16];
};

constexpr GenotypeBytes genotypeBytes(std::int32_t aa, std::int32_t ab, std::int32_t bb);

// (x m) mod (2^31 - 1) from the 64-bit product of 2x and m, for a running
// state x: its high half is the quotient by 2^31 and its low half twice the
// remainder, so their sum (halving the low half) lies in 1 .. 2^32 - 3 and
// is congruent to the state; the smaller of it and it minus the modulus,
// unsigned, is the state. The vector kernels form the same sums lane by lane.
constexpr std::int32_t stateOfDoubledProduct(std::uint64_t product);

// Each forms `count` zygotes of Draws draws (3 or 4) from the running state
// x, adds them to the counts and returns the state of the last draw.
template <int Draws>
std::uint32_t formBlocksPortable(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                                 GenotypeCounts& zygotes, GenotypeCounts& survivors);

#if VARNIX_X86_64
// The portable code compiled for SSE4.2 (x86-64-v2); only for processors with it.
template <int Draws>
std::uint32_t formBlocksSse42(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                              GenotypeCounts& zygotes, GenotypeCounts& survivors);

// Eight zygotes a step; only for processors with AVX2.
template <int Draws>
std::uint32_t formBlocksAvx2(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                             GenotypeCounts& zygotes, GenotypeCounts& survivors);

// Sixteen zygotes a step; only for processors with AVX-512 F, BW, DQ and VL.
template <int Draws>
std::uint32_t formBlocksAvx512(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                               GenotypeCounts& zygotes, GenotypeCounts& survivors);
#endif

#if VARNIX_ARM64
// Four zygotes a step with NEON, which every 64-bit ARM processor has.
template <int Draws>
std::uint32_t formBlocksNeon(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                             GenotypeCounts& zygotes, GenotypeCounts& survivors);
#endif

#if VARNIX_WASM_SIMD128
// Four zygotes a step with WebAssembly's 128-bit vectors.
template <int Draws>
std::uint32_t formBlocksSimd128(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                                GenotypeCounts& zygotes, GenotypeCounts& survivors);
#endif

// private

template <int Draws>
constexpr BlockFactors<Draws> makeBlockFactors() {
  BlockFactors<Draws> table{};
  std::uint32_t power = 1;
  for (int i = 0; i < blockZygotes; ++i)
    for (int r = 0; r < Draws; ++r) table.factor[r][i] = power = multiplyState(power, multiplier);
  return table;
}

template <int Draws, int Lanes>
constexpr StepFactors<Draws, Lanes> makeStepFactors() {
  static_assert(blockZygotes % Lanes == 0 && rowPadding >= 1);
  StepFactors<Draws, Lanes> table{};
  for (int r = 0; r < Draws; ++r)
    for (int step = 0; step < blockZygotes / Lanes; ++step)
      for (int k = 0; k < 2 * Lanes; ++k)
        table.factor[r][step][k] =
            blockFactors<Draws>.factor[r][step * Lanes + k % Lanes + k / Lanes];
  return table;
}

// A run's counts added to the generation's.
inline void addCounts(const GenotypeCounts& run, GenotypeCounts& to) {
  to.aa += run.aa;
  to.ab += run.ab;
  to.bb += run.bb;
}

inline void addPackedCounts(std::uint32_t formed, std::uint32_t alive, GenotypeCounts& zygotes,
                            GenotypeCounts& survivors) {
  constexpr int shiftAB = countFieldBits, shiftBB = 2 * countFieldBits;
  zygotes.aa += static_cast<std::int32_t>(formed & countField);
  zygotes.ab += static_cast<std::int32_t>(formed >> shiftAB & countField);
  zygotes.bb += static_cast<std::int32_t>(formed >> shiftBB);
  survivors.aa += static_cast<std::int32_t>(alive & countField);
  survivors.ab += static_cast<std::int32_t>(alive >> shiftAB & countField);
  survivors.bb += static_cast<std::int32_t>(alive >> shiftBB);
}

constexpr GenotypeBytes genotypeBytes(std::int32_t aa, std::int32_t ab, std::int32_t bb) {
  const std::uint32_t value[3] = {static_cast<std::uint32_t>(bb), static_cast<std::uint32_t>(ab),
                                  static_cast<std::uint32_t>(aa)};
  GenotypeBytes table{};
  for (int j = 0; j < 4; ++j)
    for (int alleles = 0; alleles <= 2; ++alleles)
      table.byte[4 * j + alleles] = static_cast<std::uint8_t>(value[alleles] >> (8 * j));
  return table;
}

constexpr std::int32_t stateOfDoubledProduct(std::uint64_t product) {
  const std::uint32_t sum =
      (static_cast<std::uint32_t>(product) >> 1) + static_cast<std::uint32_t>(product >> 32);
  const std::uint32_t less = sum - static_cast<std::uint32_t>(modulus);  // wraps when sum < modulus
  return static_cast<std::int32_t>(sum < less ? sum : less);
}

#endif
