// The kernels behind formZygoteRun: zygotes formed a block at a time.
#ifndef VARNIX_MODEL_ZYGOTE_BLOCKS_H
#define VARNIX_MODEL_ZYGOTE_BLOCKS_H

#include <cstdint>

#include "model/generator.h"
#include "model/population.h"
#include "model/zygote_run.h"

// Every draw of a block is the block's starting state times a fixed power
// of the multiplier, so no draw waits for another and many zygotes are
// formed at once in vector registers.
inline constexpr int blockZygotes = 256;

// factor[r][i] takes a block's starting state to draw r of its zygote i.
template <int Draws>
struct BlockFactors {
  alignas(64) std::uint32_t factor[Draws][blockZygotes];
};

template <int Draws>
constexpr BlockFactors<Draws> makeBlockFactors();

template <int Draws>
inline constexpr BlockFactors<Draws> blockFactors = makeBlockFactors<Draws>();

// Each forms `count` zygotes of Draws draws (3 or 4) from the running state
// x, adds them to the counts and returns the state of the last draw.
template <int Draws>
std::uint32_t formBlocksPortable(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                                 GenotypeCounts& zygotes, GenotypeCounts& survivors);

// Eight zygotes a step; only for processors with AVX2.
template <int Draws>
std::uint32_t formBlocksAvx2(std::uint32_t x, std::int32_t count, const StateBounds& bounds,
                             GenotypeCounts& zygotes, GenotypeCounts& survivors);

// private

template <int Draws>
constexpr BlockFactors<Draws> makeBlockFactors() {
  BlockFactors<Draws> table{};
  std::uint32_t power = 1;
  for (int i = 0; i < blockZygotes; ++i)
    for (int r = 0; r < Draws; ++r) table.factor[r][i] = power = multiplyState(power, multiplier);
  return table;
}

#endif
