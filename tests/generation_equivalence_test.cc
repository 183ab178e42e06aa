// The fast generator and generation step against the literal ones: the same
// states, draws, counts and frequencies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/float_bits.h"
#include "model/fitness.h"
#include "model/generation.h"
#include "model/generator.h"
#include "model/zygote_blocks.h"
#include "model/zygote_run.h"
#include "reference/literal_model.h"

// Test names and messages show a kernel by its name.
void PrintTo(ZygoteKernel kernel, std::ostream* out) {
  *out << kernelName(kernel);
}

namespace {

constexpr std::int32_t lastRunningState = 2147483646;  // 2^31 - 2
constexpr std::int32_t firstStateOfOne = 2147483584;   // 2^31 - 64: rounds up to 1.0

// ---------------------------------------------------------------- generator

struct StepRow {
  std::int32_t before, after;
};

TEST(GeneratorStep, TakesEveryStateWhereTheDecompositionDoes) {
  const StepRow rows[] = {
      {0, 0},                                  // a fixed point
      {1, 16807},                              // the first state of seed 1
      {127773, 2147480811},                    // 127773 * 16807 lies just below 2^31 - 1
      {127774, 13971},                         // and one more passes it
      {lastRunningState, 2147483647 - 16807},  // 16807 * (-1)
      {-1, 2147466842},                        // 16807 * s + 2^31 + 1 for a negative seed
      {-99999, 466800456},
      {2147483647, 0},  // no stream's state; 0 modulo itself
  };
  for (const StepRow& row : rows) {
    EXPECT_EQ(literalAdvanceState(row.before), row.after) << row.before;
    EXPECT_EQ(advanceState(row.before), row.after) << row.before;
  }

  // Every negative seed the seed line allows goes through the 32-bit wrap.
  for (std::int32_t s = -99999; s <= -1; ++s) {
    const auto wrapped = static_cast<std::int32_t>(16807LL * s + 2147483649LL);
    ASSERT_EQ(literalAdvanceState(s), wrapped) << s;
    ASSERT_EQ(advanceState(s), wrapped) << s;
  }

  // Running states across the whole range, the 63 that give 1.0 included.
  std::vector<std::int32_t> states;
  for (std::int32_t x = 1; x < 1000; ++x) states.push_back(x);
  for (std::int32_t x = firstStateOfOne - 1000; x <= lastRunningState; ++x) states.push_back(x);
  for (std::int64_t x = 1; x < lastRunningState; x += 21474837)
    states.push_back(static_cast<std::int32_t>(x));
  for (std::int32_t x : states) {
    ASSERT_EQ(advanceState(x), literalAdvanceState(x)) << x;
    ASSERT_EQ(uniformValue(x), literalValue(x)) << x;  // converted, then scaled: rounded once
  }
}

struct ValueRow {
  std::int32_t state;
  Real value;
};

TEST(GeneratorValue, ScalesByTwoToTheMinus31RoundedOnce) {
  const ValueRow rows[] = {
      {0, 0.0f},
      {1, 0x1p-31f},                          // the smallest value of a running stream
      {16777215, 16777215 * 0x1p-31f},        // below 2^24 every state is exact
      {582356878, 0.27118105f},               // seed 290196's first value
      {firstStateOfOne - 1, 0x1.fffffep-1f},  // nearer 1 - 2^-24 than 1.0
  };
  for (const ValueRow& row : rows) {
    EXPECT_EQ(literalValue(row.state), row.value) << row.state;
    EXPECT_EQ(uniformValue(row.state), row.value) << row.state;
  }
  // 2^31 - 64 lies halfway between 1 - 2^-24 and 1.0 and goes to 1.0, with every state above it.
  for (std::int32_t x = firstStateOfOne; x <= lastRunningState; ++x) {
    ASSERT_EQ(literalValue(x), 1.0f) << x;
    ASSERT_EQ(uniformValue(x), 1.0f) << x;
  }
}

struct StreamRow {
  std::int32_t seed;
  std::vector<std::pair<int, std::int32_t>> states;  // draw number from 1, state after it
};

TEST(GeneratorStream, SeedsStartTheStreamsTheirFiguresGive) {
  const StreamRow rows[] = {
      {1, {{1, 16807}, {10000, 1043618065}}},
      {290196, {{1, 582356878}, {2, 1589069167}, {3, 1378855677}, {4, 931328562}}},
      {-1, {{1, 2147466842}}},
      {-99999, {{1, 466800456}}},
      {0, {{1, 0}, {10000, 0}}},  // state 0 reads the seed 0 again at every draw
      {1048575, {}},
  };
  for (const StreamRow& row : rows) {
    UniformGenerator fast{0}, literal{0};
    std::vector<std::int32_t> stream;
    for (int draw = 1; draw <= 10000; ++draw) {
      const Real u = nextUniform(fast, row.seed);
      const Real v = literalNextUniform(literal, row.seed);
      ASSERT_EQ(fast.state, literal.state) << row.seed << " draw " << draw;
      ASSERT_EQ(floatBits(u), floatBits(v));
      ASSERT_EQ(u, uniformValue(fast.state));
      stream.push_back(fast.state);
    }
    for (auto [draw, state] : row.states) EXPECT_EQ(stream[draw - 1], state) << row.seed;
  }

  // After draws with seed 0 the first nonzero seed starts the stream.
  UniformGenerator fast{0}, literal{0};
  EXPECT_EQ(nextUniform(fast, 0), 0.0f);
  EXPECT_EQ(literalNextUniform(literal, 0), 0.0f);
  EXPECT_EQ(nextUniform(fast, 290196), 0.27118105f);
  EXPECT_EQ(literalNextUniform(literal, 290196), 0.27118105f);
  EXPECT_EQ(fast.state, 582356878);
  EXPECT_EQ(literal.state, 582356878);
  nextUniform(fast, 1);  // once running, the seed has no effect
  EXPECT_EQ(fast.state, 1589069167);
}

TEST(MultiplierPowers, JumpAsFarAsTheStepsTheyStandFor) {
  for (std::int32_t start :
       {1, 2, 290196, 466800456, 1043618065, firstStateOfOne, lastRunningState}) {
    std::int32_t stepped = start;
    for (int k = 1; k <= 4 * blockZygotes; ++k) {  // every factor of a block of four draws
      stepped = literalAdvanceState(stepped);
      ASSERT_EQ(static_cast<std::int32_t>(
                    multiplyState(static_cast<std::uint32_t>(start), multiplierPower(k))),
                stepped)
          << start << " jumped " << k;
    }
  }
}

// The vector kernels reduce the product of twice the state and a factor.
TEST(MultiplierPowers, ReduceFromTheDoubledProductAsByFolding) {
  const std::uint32_t values[] = {1,
                                  2,
                                  16807,
                                  65535,
                                  65536,
                                  127773,
                                  0x40000000,
                                  0x7ffffffe - 16807,
                                  firstStateOfOne,
                                  0x7ffffffd,
                                  lastRunningState};
  for (std::uint32_t x : values)
    for (std::uint32_t m : values) {
      const std::uint64_t doubled = std::uint64_t{2 * x} * m;
      ASSERT_EQ(stateOfDoubledProduct(doubled), static_cast<std::int32_t>(multiplyState(x, m)))
          << x << " times " << m;
    }
  for (std::uint32_t x = 1; x < 1u << 31; x += 7919 * 1013) {  // spread over the running states
    for (int k = 1; k <= 256; ++k) {
      const std::uint32_t m = multiplierPower(k);
      ASSERT_EQ(stateOfDoubledProduct(std::uint64_t{2 * x} * m),
                static_cast<std::int32_t>(multiplyState(x, m)))
          << x << " times 16807^" << k;
    }
  }
}

// --------------------------------------------------------------- state bounds

const Real nan = std::numeric_limits<Real>::quiet_NaN();
const Real infinity = std::numeric_limits<Real>::infinity();

// The bounds must split the running states exactly where the comparison of their draws does.
template <typename Test>
void expectSplit(std::int32_t bound, Test test, Real limit) {
  if (bound > 0) {
    EXPECT_TRUE(test(uniformValue(bound))) << limit << " at " << bound;
  }
  if (bound < lastRunningState) {
    EXPECT_FALSE(test(uniformValue(bound + 1))) << limit << " after " << bound;
  }
}

TEST(StateBounds, SplitTheStatesWhereTheDrawsCompare) {
  const Real limits[] = {0.0f,     -0.0f,          -1.0f,       0x1p-31f,
                         0x1p-30f, 1e-40f,         0.27118105f, 0.5f,
                         0.1f,     0x1.fffffep-1f, 1.0f,        1.5f,
                         nan,      infinity,       -infinity,   uniformValue(1378855677)};
  for (Real limit : limits) {
    const StateBounds b = stateBounds(limit, limit, DeathProbability{limit, limit, limit});
    expectSplit(
        b.alleleA, [=](Real u) { return u <= limit; }, limit);
    expectSplit(
        b.copy, [=](Real u) { return u <= limit; }, limit);
    for (std::int32_t death : b.death)
      expectSplit(
          death, [=](Real u) { return u < limit; }, limit);
  }

  // The edges: a draw equal to the pool gives A, a survival draw equal to the death probability
  // survives.
  const StateBounds exact = stateBounds(0.27118105f, 1.0f, DeathProbability{1.0f, 0.0f, 1.5f});
  EXPECT_GE(exact.alleleA, 582356878);
  EXPECT_EQ(exact.copy, lastRunningState);         // F = 1: every draw copies
  EXPECT_EQ(exact.death[0], firstStateOfOne - 1);  // death 1: only the draws of 1.0 survive
  EXPECT_EQ(exact.death[1], 0);                    // death 0: none dies
  EXPECT_EQ(exact.death[2], lastRunningState);     // above 1: all die
  EXPECT_EQ(stateBounds(nan, 0, {}).alleleA, 0);   // no draw compares with NaN
}

// Limits spread over the draws' range by their bit patterns, and every
// limit near each power of two from 2^-8 up, where the states' rounding to
// single precision goes from exact to ties.
TEST(StateBounds, SplitTheStatesForLimitsAcrossTheRange) {
  std::vector<Real> limits;
  const std::uint32_t first = floatBits(0x1p-33f), last = floatBits(1.0f) + 4;
  for (std::uint32_t pattern = first; pattern <= last; pattern += 997)
    limits.push_back(floatOfBits(pattern));
  for (int power = -8; power <= 0; ++power) {
    const std::uint32_t at = floatBits(std::ldexp(1.0f, power));
    for (std::uint32_t pattern = at - 300; pattern <= at + 300; ++pattern)
      limits.push_back(floatOfBits(pattern));
  }
  for (Real limit : limits) {
    expectSplit(
        boundAtMost(limit), [=](Real u) { return u <= limit; }, limit);
    expectSplit(
        boundBelow(limit), [=](Real u) { return u < limit; }, limit);
  }
}

// ------------------------------------------------------- runs of both models

struct GenerationCase {
  const char* name;
  std::int32_t seed;
  Real q;
  std::int32_t N;
  Real F;
  DeathProbability death;
  int generations;
};

std::unique_ptr<Population> startRun(const GenerationCase& c) {
  auto state = std::make_unique<Population>();
  state->seed = c.seed;
  state->run.N = c.N;
  state->run.q = c.q;
  state->run.F = c.F;
  setDeathProbabilities(*state, c.death);
  state->previousQ = c.q;
  state->poolFrequencyA = static_cast<Real>(1.0L - c.q);
  return state;
}

// The first field in which the two states differ, or "".
std::string difference(const Population& a, const Population& b) {
  std::ostringstream out;
  auto integer = [&](const char* name, std::int64_t x, std::int64_t y) {
    if (x != y && out.tellp() == 0) out << name << ": " << x << " vs " << y;
  };
  auto real = [&](const char* name, Real x, Real y) {
    if (floatBits(x) != floatBits(y) && out.tellp() == 0) out << name << ": " << x << " vs " << y;
  };
  const GenerationResult &r = a.result, &s = b.result;
  integer("zygotes AA", r.zygotes.aa, s.zygotes.aa);
  integer("zygotes AB", r.zygotes.ab, s.zygotes.ab);
  integer("zygotes BB", r.zygotes.bb, s.zygotes.bb);
  integer("survivors AA", r.survivors.aa, s.survivors.aa);
  integer("survivors AB", r.survivors.ab, s.survivors.ab);
  integer("survivors BB", r.survivors.bb, s.survivors.bb);
  integer("zygoteTotal", r.zygoteTotal, s.zygoteTotal);
  integer("survivorTotal", r.survivorTotal, s.survivorTotal);
  integer("deaths", r.deaths, s.deaths);
  real("freqABefore", r.freqABefore, s.freqABefore);
  real("freqBBefore", r.freqBBefore, s.freqBBefore);
  real("freqAAfter", r.freqAAfter, s.freqAAfter);
  real("freqBAfter", r.freqBAfter, s.freqBAfter);
  real("deltaQ", r.deltaQ, s.deltaQ);
  real("poolFrequencyA", a.poolFrequencyA, b.poolFrequencyA);
  real("previousQ", a.previousQ, b.previousQ);
  real("alleleProduct", a.alleleProduct, b.alleleProduct);
  integer("outcome", static_cast<int>(a.outcome), static_cast<int>(b.outcome));
  integer("generator state", a.generator.state, b.generator.state);
  for (int k = 0; k < trajectoryLength; ++k) real("trajectory", a.trajectory[k], b.trajectory[k]);
  for (int k = 0; k < plotLength; ++k) real("plot history", a.plotHistory[k], b.plotHistory[k]);
  return out.str();
}

const DeathProbability neutral{0, 0, 0};
const DeathProbability directional{0, 0.1f, 0.2f};   // W 1, .9, .8
const DeathProbability overdominant{0.1f, 0, 0.1f};  // W .9, 1, .9

// ------------------------------------------------------------------ kernels

// x times 16807^-k: the state k steps before x.
std::int32_t stepsBefore(std::int32_t x, int k) {
  std::uint32_t inverse = 1, base = multiplier;
  for (std::uint32_t e = modulus - 2; e != 0; e >>= 1) {  // 16807^(p - 2) is 16807^-1 mod p
    if (e & 1) inverse = multiplyState(inverse, base);
    base = multiplyState(base, base);
  }
  auto state = static_cast<std::uint32_t>(x);
  for (int step = 0; step < k; ++step) state = multiplyState(state, inverse);
  return static_cast<std::int32_t>(state);
}

// Whether the sum of the halves of 2 x m, as stateOfDoubledProduct forms it
// for the state x m modulo 2^31 - 1, lies below 2^31 (the state itself)
// rather than above it (the state plus the modulus).
bool sumIsTheState(std::int32_t x, std::uint32_t m) {
  const std::uint64_t product = 2 * static_cast<std::uint64_t>(x) * m;
  return (static_cast<std::uint32_t>(product) >> 1) + (product >> 32) < (1u << 31);
}

// Each kernel against the literal step from the same running state. Below
// 2^24 every state has a value of its own, so starts that put state 1000 or
// 3168532 at draw 1, 2, 3 or 4 of the first zygote, with the pool or F at
// the value of that state or the one before, or a death probability at the
// value of that state or the next, meet each bound exactly, from both sides.
// Every draw of state 1000 comes from a sum above 2^31, every draw of state
// 3168532 from one below it: a kernel that compares the sums unreduced must
// meet the bounds in both.
class ZygoteKernels : public testing::TestWithParam<ZygoteKernel> {};

TEST_P(ZygoteKernels, FormWhatTheLiteralStepForms) {
  const ZygoteKernel kernel = GetParam();
  if (!kernelRuns(kernel))
    GTEST_SKIP() << "this processor cannot run the " << kernelName(kernel) << " kernel";
  constexpr std::int32_t fromAbove = 1000, fromBelow = 3168532;
  ASSERT_EQ(advanceState(stepsBefore(fromAbove, 1)), fromAbove);
  for (int draw = 1; draw <= 4; ++draw) {
    ASSERT_FALSE(sumIsTheState(stepsBefore(fromAbove, draw), multiplierPower(draw))) << draw;
    ASSERT_TRUE(sumIsTheState(stepsBefore(fromBelow, draw), multiplierPower(draw))) << draw;
  }
  auto at = [](std::int32_t state) { return uniformValue(state); };
  auto all = [](Real death) { return DeathProbability{death, death, death}; };
  const Real pools[] = {0,
                        0.27118105f,
                        0.5f,
                        0.9f,
                        1,
                        at(fromAbove - 1),
                        at(fromAbove),
                        at(fromBelow - 1),
                        at(fromBelow)};
  const Real inbreeding[] = {
      0, 0.3f, 1, at(fromAbove - 1), at(fromAbove), at(fromBelow - 1), at(fromBelow)};
  const DeathProbability deaths[] = {neutral,
                                     directional,
                                     {1, -0.5f, 2},
                                     all(at(fromAbove)),
                                     all(at(fromAbove + 1)),
                                     all(at(fromBelow)),
                                     all(at(fromBelow + 1))};
  const std::int32_t counts[] = {
      1, 7, 8, 9, 15, 16, 17, blockZygotes - 1, blockZygotes, blockZygotes + 1, 1000};
  const std::int32_t starts[] = {1,
                                 290196,
                                 firstStateOfOne,
                                 lastRunningState,
                                 stepsBefore(fromAbove, 1),
                                 stepsBefore(fromAbove, 2),
                                 stepsBefore(fromAbove, 3),
                                 stepsBefore(fromAbove, 4),
                                 stepsBefore(fromBelow, 1),
                                 stepsBefore(fromBelow, 2),
                                 stepsBefore(fromBelow, 3),
                                 stepsBefore(fromBelow, 4)};
  for (Real pool : pools)
    for (Real F : inbreeding)
      for (const DeathProbability& death : deaths)
        for (std::int32_t count : counts)
          for (std::int32_t start : starts) {
            auto literal = startRun({"kernel", 1, 0.5f, count, F, death, 1});
            literal->generator.state = start;
            literal->poolFrequencyA = pool;
            literalRunGeneration(*literal, 1);
            GenotypeCounts zygotes{0, 0, 0}, survivors{0, 0, 0};
            const std::int32_t last =
                formZygoteRunBy(kernel, start, count, F > 0 ? 4 : 3, stateBounds(pool, F, death),
                                zygotes, survivors);
            const GenerationResult& r = literal->result;
            SCOPED_TRACE(testing::Message() << kernelName(kernel) << " pool " << pool << " F " << F
                                            << " count " << count << " start " << start);
            ASSERT_EQ(last, literal->generator.state);
            ASSERT_EQ(zygotes.aa, r.zygotes.aa);
            ASSERT_EQ(zygotes.ab, r.zygotes.ab);
            ASSERT_EQ(zygotes.bb, r.zygotes.bb);
            ASSERT_EQ(survivors.aa, r.survivors.aa);
            ASSERT_EQ(survivors.ab, r.survivors.ab);
            ASSERT_EQ(survivors.bb, r.survivors.bb);
          }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, ZygoteKernels, testing::ValuesIn(zygoteKernels),
                         [](const testing::TestParamInfo<ZygoteKernel>& info) {
                           return std::string(kernelName(info.param));
                         });

// ----------------------------------------------------------- generation step

// Each kernel in the generation step; runGeneration takes the fastest.
class KernelStep : public testing::TestWithParam<ZygoteKernel> {
 protected:
  void SetUp() override {
    if (!kernelRuns(GetParam()))
      GTEST_SKIP() << "this processor cannot run the " << kernelName(GetParam()) << " kernel";
  }
  bool step(Population& state, std::int32_t g) { return runGenerationBy(GetParam(), state, g); }
};

// Both models from the same start, generation by generation; the runs go on
// past fixation, loss and extinction, which the step has to meet as well.
void expectSameGenerations(ZygoteKernel kernel, const GenerationCase& c) {
  SCOPED_TRACE(c.name);
  auto fast = startRun(c), literal = startRun(c);
  for (std::int32_t g = 1; g <= c.generations; ++g) {
    const bool fastEnds = runGenerationBy(kernel, *fast, g);
    const bool literalEnds = literalRunGeneration(*literal, g);
    ASSERT_EQ(fastEnds, literalEnds) << "generation " << g;
    ASSERT_EQ(difference(*fast, *literal), "") << "generation " << g;
    ASSERT_EQ(fast->result.zygoteTotal, c.N);
  }
}

TEST_P(KernelStep, MatchesTheLiteralStepGenerationByGeneration) {
  const GenerationCase cases[] = {
      {"largest population, outbred", 290196, 0.5f, 10000, 0, directional, 60},
      {"largest population, F 0.5", 290196, 0.5f, 10000, 0.5f, overdominant, 60},
      {"neutral, tiny F", 1, 0.3f, 1000, 1e-7f, neutral, 400},
      {"small F", 31337, 0.7f, 2000, 0.01f, directional, 300},
      {"complete inbreeding", 12345, 0.5f, 500, 1, overdominant, 300},
      {"death exactly 1 for the homozygotes", 777, 0.5f, 10000, 0, {1, 0, 1}, 20},
      {"death above 1 and below 0", 4242, 0.5f, 2000, 0.25f, {1.5f, -0.5f, 0.25f}, 200},
      {"smallest population", 99, 0.5f, 10, 0.5f, {0.1f, 0, 0.1f}, 600},
      {"one zygote short of a block", 5, 0.4f, blockZygotes - 1, 0, directional, 200},
      {"one block", 6, 0.4f, blockZygotes, 0.5f, directional, 200},
      {"one zygote past a block", 7, 0.4f, blockZygotes + 1, 0, directional, 200},
      {"three blocks and one", 8, 0.6f, 3 * blockZygotes + 1, 0.5f, overdominant, 200},
      {"drift to fixation", 2024, 0.5f, 10, 0, neutral, 300},
      {"extinction", 31, 0.9f, 10, 0, {0, 0.9f, 0.9f}, 300},
      {"every genotype lethal", 55, 0.5f, 50, 0.5f, {1, 1, 1}, 20},
      {"negative seed, outbred", -1, 0.5f, 300, 0, directional, 200},
      {"negative seed, inbred", -99999, 0.5f, 300, 0.5f, directional, 200},
      {"seed 0, AA survives", 0, 0.5f, 100, 0.5f, {0, 0.5f, 0.5f}, 20},
      {"seed 0, AA dies", 0, 0.5f, 100, 0, {0.25f, 0, 0}, 20},
      {"largest seeds", 1048575, 0.01f, 5000, 0.5f, {0.2f, 0.1f, 0}, 100},
      {"rare B", 999999, 0.001f, 9000, 0, {0.05f, 0, 0}, 100},
      {"common B", 123456, 0.999f, 3000, 0.5f, {0.3f, 0.2f, 0.1f}, 100},
  };
  for (const GenerationCase& c : cases) expectSameGenerations(GetParam(), c);
}

TEST_P(KernelStep, MeetsAPoolAndADeathProbabilityThatEqualDraws) {
  // One outbred zygote from a running stream at 290196: its alleles draw the
  // states 582356878 (0.27118105) and 1589069167 (0.74), its survival 1378855677.
  const Real survival = uniformValue(1378855677);
  struct EdgeRow {
    Real death;
    std::int32_t survivors;
  };
  const EdgeRow rows[] = {{survival, 1}, {std::nextafter(survival, 1.0f), 0}};
  for (const EdgeRow& row : rows) {
    GenerationCase c{"edges", 1, 0.5f, 1, 0, {row.death, row.death, row.death}, 1};
    auto fast = startRun(c), literal = startRun(c);
    for (Population* s : {fast.get(), literal.get()}) {
      s->generator.state = 290196;
      s->poolFrequencyA = 0.27118105f;  // the first draw exactly: an A allele
    }
    step(*fast, 1);
    literalRunGeneration(*literal, 1);
    EXPECT_EQ(difference(*fast, *literal), "");
    EXPECT_EQ(fast->result.zygotes.ab, 1);
    EXPECT_EQ(fast->result.survivors.ab, row.survivors) << row.death;
    EXPECT_EQ(fast->generator.state, 1378855677);
  }
}

TEST_P(KernelStep, FormsOneZygoteWhenThePopulationIsBelowOne) {
  // The loop forms a zygote before it tests the total; the dialogue never asks for this.
  for (std::int32_t N : {0, -5}) {
    GenerationCase c{"no population", 290196, 0.5f, N, 0.5f, neutral, 1};
    auto fast = startRun(c), literal = startRun(c);
    step(*fast, 1);
    literalRunGeneration(*literal, 1);
    EXPECT_EQ(difference(*fast, *literal), "") << N;
    EXPECT_EQ(fast->result.zygoteTotal, 1);
  }
}

TEST_P(KernelStep, ContinuesTheStreamAcrossRunsAndFitnessChanges) {
  auto fast = startRun({"first run", -4711, 0.5f, 777, 0.5f, directional, 0});
  auto literal = startRun({"first run", -4711, 0.5f, 777, 0.5f, directional, 0});
  const DeathProbability fitness[] = {directional, overdominant, {0.5f, 0, 1}, neutral};
  for (int run = 0; run < 4; ++run) {
    for (Population* s : {fast.get(), literal.get()}) {  // a new run: new pool, same stream
      s->run.N = 100 + 1237 * run;
      s->run.F = run % 2 == 0 ? 0.0f : 0.75f;
      s->poolFrequencyA = 0.25f * static_cast<Real>(run + 1);
      s->previousQ = 1 - s->poolFrequencyA;
    }
    for (std::int32_t g = 1; g <= 100; ++g) {
      if (g % 25 == 0)
        for (Population* s : {fast.get(), literal.get()})
          setDeathProbabilities(*s, fitness[(run + g / 25) % 4]);
      ASSERT_EQ(step(*fast, g), literalRunGeneration(*literal, g));
      ASSERT_EQ(difference(*fast, *literal), "") << "run " << run << " generation " << g;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, KernelStep, testing::ValuesIn(zygoteKernels),
                         [](const testing::TestParamInfo<ZygoteKernel>& info) {
                           return std::string(kernelName(info.param));
                         });

TEST(FastestKernel, IsTheFastestThatTheProcessorRuns) {
  ZygoteKernel fastest = ZygoteKernel::Portable;
  for (ZygoteKernel kernel : zygoteKernels)  // from the slowest
    if (kernelRuns(kernel)) fastest = kernel;
  EXPECT_EQ(fastestKernel(), fastest) << kernelName(fastestKernel());
}

// Run under an emulated processor model (tests/CMakeLists.txt), the kernel
// that the model's instruction sets call for; elsewhere skipped.
TEST(FastestKernel, IsTheOneTheEmulatedProcessorCallsFor) {
  const char* expected = std::getenv("VARNIX_EXPECTED_KERNEL");
  if (expected == nullptr) GTEST_SKIP() << "no emulated processor model";
  EXPECT_STREQ(kernelName(fastestKernel()), expected);
}

}  // namespace
