// The uniform generator's stream for the seeds that matter.
#include "model/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/soft_extended.h"

namespace {

TEST(UniformGenerator, KnownStates) {
  UniformGenerator g{};
  for (int k = 0; k < 10000; ++k) nextUniform(g, 1);
  EXPECT_EQ(g.state, 1043618065);  // seed 1, the 10,000th state

  UniformGenerator h{};
  EXPECT_EQ(nextUniform(h, 290196), 0.27118105f);
  EXPECT_EQ(h.state, 582356878);
  const std::int32_t next[] = {1589069167, 1378855677, 931328562};
  for (std::int32_t state : next) {
    nextUniform(h, 290196);
    EXPECT_EQ(h.state, state);
  }
}

// uniformValue against the state times 2^-31 in the extended arithmetic,
// rounded once: the two ends of every binade, the states halfway between two
// floats and their neighbours, the states that give 1.0, and random states.
TEST(UniformGenerator, ValueIsTheScaledStateRoundedOnce) {
  const Wide scale(0x1p-31f);
  const SoftExtended softScale = softFromFloat(0x1p-31f);
  auto check = [&](std::int32_t state) {
    Real value = uniformValue(state);
    ASSERT_EQ(value, static_cast<Real>(Wide(state) * scale)) << state;
    ASSERT_EQ(value, softToFloat(softMultiply(softFromInteger(state), softScale))) << state;
  };
  check(0);
  std::mt19937 random(31);
  for (int k = 0; k <= 30; ++k) {
    const std::int64_t low = std::int64_t{1} << k, high = 2 * low - 1;
    for (std::int64_t s = low; s <= std::min(high, low + 2047); ++s)
      check(static_cast<std::int32_t>(s));
    for (std::int64_t s = std::max(low, high - 2047); s <= high; ++s)
      check(static_cast<std::int32_t>(s));
    if (k < 24) continue;
    const std::int64_t step = std::int64_t{1} << (k - 23);  // between two floats
    for (int n = 0; n < 2000; ++n) {
      std::int64_t tie = low + step * static_cast<std::int64_t>(random() % (1u << 23)) + step / 2;
      for (std::int64_t s = tie - 1; s <= tie + 1; ++s) check(static_cast<std::int32_t>(s));
    }
  }
  for (std::int32_t s = 2147483584; s <= 2147483646; ++s) EXPECT_EQ(uniformValue(s), 1.0f) << s;
  for (int n = 0; n < 1000000; ++n) check(static_cast<std::int32_t>(random() % modulus));
}

TEST(UniformGenerator, NegativeSeedsPassThroughTheWrap) {
  struct Case {
    std::int32_t seed, first;
  };
  for (Case c : {Case{-1, 2147466842}, Case{-99999, 466800456}}) {
    UniformGenerator g{};
    nextUniform(g, c.seed);
    EXPECT_EQ(g.state, c.first) << c.seed;
    EXPECT_EQ(g.state, static_cast<std::int64_t>(16807) * c.seed + 2147483649LL);
    // From there on the stream is the plain one.
    std::int32_t before = g.state;
    nextUniform(g, c.seed);
    EXPECT_EQ(g.state, static_cast<std::int64_t>(before) * 16807 % 2147483647);
  }
  for (std::int32_t seed = -99999; seed <= -1; seed += 7) {  // the whole row, sampled
    EXPECT_EQ(advanceState(seed), static_cast<std::int64_t>(16807) * seed + 2147483649LL) << seed;
  }
}

TEST(UniformGenerator, SeedZeroStaysZeroUntilAnotherSeedArrives) {
  UniformGenerator g{};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(nextUniform(g, 0), 0.0f);
  EXPECT_EQ(g.state, 0);
  nextUniform(g, 1);  // the first call after a nonzero seed starts the stream
  EXPECT_EQ(g.state, 16807);
  nextUniform(g, 5);  // later seeds have no effect
  EXPECT_EQ(g.state, 16807 * 16807);
}

TEST(UniformGenerator, ReturnedValues) {
  EXPECT_EQ(uniformValue(0), 0.0f);
  EXPECT_EQ(uniformValue(1), 0x1p-31f);
  EXPECT_EQ(uniformValue((1 << 24) - 1), static_cast<float>((1 << 24) - 1) * 0x1p-31f);
  EXPECT_EQ(uniformValue(2147483583), 1.0f - 0x1p-24f);  // below the half
  for (std::int32_t state = 2147483584; state <= 2147483646; ++state)
    EXPECT_EQ(uniformValue(state), 1.0f) << state;
}

}  // namespace
