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
// formed at once in vector registers.
inline constexpr int blockZygotes = 256;

// Each row ends in 16 unused entries, so that a vector load may start one
// entry late (the odd lanes' factors) and stay inside the table.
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

// private

template <int Draws>
constexpr BlockFactors<Draws> makeBlockFactors() {
  BlockFactors<Draws> table{};
  std::uint32_t power = 1;
  for (int i = 0; i < blockZygotes; ++i)
    for (int r = 0; r < Draws; ++r) table.factor[r][i] = power = multiplyState(power, multiplier);
  return table;
}

constexpr std::int32_t stateOfDoubledProduct(std::uint64_t product) {
  const std::uint32_t sum =
      (static_cast<std::uint32_t>(product) >> 1) + static_cast<std::uint32_t>(product >> 32);
  const std::uint32_t less = sum - static_cast<std::uint32_t>(modulus);  // wraps when sum < modulus
  return static_cast<std::int32_t>(sum < less ? sum : less);
}

#endif
