// Initial conditions: run options, reuse memory, conditions, normalisation.
#include "driver/initial_conditions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/fitness.h"
#include "support/console_capture.h"

namespace {

// A state as the program starts it, with its console writing to memory.
struct Fixture {
  // Both members are built by their initialisers before the constructor body runs, so the
  // descriptors and the state exist when openConsole joins them. The destructor body runs before
  // the members are destroyed, so closeCapture still has a whole captured to work on.
  CapturedConsole captured = captureConsole();
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();

  Fixture() { openConsole(state->console, captured.inputFd, captured.outputFd, captured.errorFd); }
  ~Fixture() { closeCapture(captured); }

  // Flushes first, so that text the console still holds is part of what is read back.
  std::string output() {
    flushOutput(state->console);
    return capturedOutput(captured);
  }

  // A frequency data line: run option, q, N, W0, W1, W2, F.
  bool frequencyLine(RunOption option, Real q, std::int32_t n, Real w0, Real w1, Real w2, Real f) {
    // Only the fields of the typed line are set here. Everything else in the state, above all the
    // reuse memory, carries over, so several calls on one fixture act like successive lines of one
    // session.
    state->dialogue.entryMode = 0;
    state->population.run.runOption = option;
    state->population.run.q = q;
    state->population.run.N = n;
    state->population.run.W0 = w0, state->population.run.W1 = w1, state->population.run.W2 = w2;
    // F goes in as enteredF and not into run.F, because under options 1 to 3 the run takes its F
    // from the memory and the typed one must not reach it.
    state->dialogue.enteredF = f;
    return takeInitialConditions(*state);
  }

  // The count form of the line: q and N are not set here but come from the three counts, or from
  // the memory under option 1 when the counts give 0. For example, counts of 100, 0, 0 give N =
  // 100 and q = 0.
  bool countLine(RunOption option, GenotypeCounts counts, Real w0, Real w1, Real w2, Real f) {
    state->dialogue.entryMode = 1;
    state->population.run.runOption = option;
    state->dialogue.enteredCounts = counts;
    state->population.run.W0 = w0, state->population.run.W1 = w1, state->population.run.W2 = w2;
    state->dialogue.enteredF = f;
    return takeInitialConditions(*state);
  }
};

// One frequency line and the condition it must end with; 0 stands for an accepted line.
struct ConditionCase {
  const char* name;
  RunOption option;
  Real q;
  std::int32_t n;
  Real w0, w1, w2, f;
  std::int32_t condition;
};

TEST(CheckConditions, TheHighestConditionThatHoldsIsReported) {
  // The fitness rows pin down an uneven rule: one negative value gives condition 4, yet -1, -1,
  // 0.5 passes because the largest is above 0. With 0, -1, -1 the largest is 0, which gives 8.
  const ConditionCase cases[] = {
      {"accepted", 0, 0.5f, 100, 1, 1, 1, 0, 0},
      {"N above 10000", 0, 0.5f, 10001, 1, 1, 1, 0, 1},
      {"N of 9999 runs as 10000", 0, 0.5f, 9999, 1, 1, 1, 0, 0},
      {"q of 0", 0, 0.0f, 100, 1, 1, 1, 0, 2},
      {"q below 0", 0, -0.5f, 100, 1, 1, 1, 0, 2},
      {"q of 1", 0, 1.0f, 100, 1, 1, 1, 0, 3},
      {"a negative fitness", 0, 0.5f, 100, -1, 1, 1, 0, 4},
      {"two negative fitness values pass", 0, 0.5f, 100, -1, -1, 0.5f, 0, 0},
      {"a zero fitness passes", 0, 0.5f, 100, 0, 1, 1, 0, 0},
      {"N below 10", 0, 0.5f, 9, 1, 1, 1, 0, 5},
      {"q of 0 and N of 5: condition 5, not 2", 0, 0.0f, 5, 1, 1, 1, 0, 5},
      {"and F of 1.5 on the same line", 0, 0.0f, 5, 1, 1, 1, 1.5f, 7},
      {"F below 0", 0, 0.5f, 100, 1, 1, 1, -0.1f, 7},
      {"F of 1 passes", 0, 0.5f, 100, 1, 1, 1, 1, 0},
      {"run option 4", 4, 0.5f, 100, 1, 1, 1, 0, 6},
      {"run option 9", 9, 0.5f, 100, 1, 1, 1, 0, 6},
      {"largest fitness 0, after the seven", 0, 0.5f, 100, 0, -1, -1, 0, 8},
      {"all fitness 0 with F of 2: condition 7", 0, 0.5f, 100, 0, 0, 0, 2, 7},
      {"all fitness 0 with N of 5: condition 5", 0, 0.5f, 5, 0, 0, 0, 0, 5},
      {"an empty frequency line: condition 5", 0, 0.0f, 0, 0, 0, 0, 0, 5},
  };
  for (const ConditionCase& c : cases) {
    // A new fixture for each row, so that no q, N or F remembered from one row can change the
    // condition of a later one.
    Fixture fixture;
    bool accepted = fixture.frequencyLine(c.option, c.q, c.n, c.w0, c.w1, c.w2, c.f);
    EXPECT_EQ(fixture.state->dialogue.condition, c.condition) << c.name;
    EXPECT_EQ(accepted, c.condition == 0) << c.name;
    // Run option 4 reuses the (still empty) memory: its line's q and N go
    // into the memory first, but F stays 0 because only option 0 sets it.
  }
}

TEST(RunOptions, ReuseMemoryAcrossAcceptedAndRejectedLines) {
  Fixture fixture;
  SimulationState& s = *fixture.state;
  // A reference into the state, so the checks below see the values left by the latest line.
  const RunParameters& run = s.population.run;
  ASSERT_TRUE(fixture.frequencyLine(0, 0.3f, 500, 0.5f, 1.0f, 0.25f, 0.1f));
  EXPECT_EQ(s.dialogue.reuse.q, 0.3f);
  EXPECT_EQ(s.dialogue.reuse.N, 500);
  EXPECT_EQ(s.dialogue.reuse.F, 0.1f);

  // Option 1 with q and N typed as 0 reuses 0.3 and 500, the last fitness and F;
  // the line's own fitness and F are not used.
  ASSERT_TRUE(fixture.frequencyLine(1, 0.0f, 0, 0.9f, 0.9f, 0.9f, 0.7f));
  EXPECT_EQ(run.q, 0.3f);
  EXPECT_EQ(run.N, 500);
  EXPECT_EQ(run.F, 0.1f);
  EXPECT_EQ(run.W0, 0.5f);
  EXPECT_EQ(run.W1, 1.0f);
  EXPECT_EQ(run.W2, 0.25f);
  EXPECT_EQ(s.dialogue.generationLimit, 1000);

  // A rejected option-0 line leaves its F of 1.5 in the memory ...
  EXPECT_FALSE(fixture.frequencyLine(0, 0.4f, 200, 1, 1, 1, 1.5f));
  // The line fails only after its q, N and F have gone into the memory, which the next three
  // checks show.
  EXPECT_EQ(s.dialogue.condition, 7);
  EXPECT_EQ(s.dialogue.reuse.F, 1.5f);
  EXPECT_EQ(s.dialogue.reuse.q, 0.4f);
  EXPECT_EQ(s.dialogue.reuse.N, 200);
  // ... so every line under options 1 to 3 fails with 7, option 4 too ...
  for (RunOption option : {1, 2, 3, 4}) {
    // The typed q and N of 0 are replaced by the remembered 0.4 and 200, which are valid, so the F
    // of 1.5 alone causes the 7. Under option 4 condition 6 holds as well, and the higher number
    // is reported.
    EXPECT_FALSE(fixture.frequencyLine(option, 0.0f, 0, 1, 1, 1, 0)) << option;
    EXPECT_EQ(s.dialogue.condition, 7) << option;
  }
  // ... until an option-0 line brings a valid F.
  EXPECT_TRUE(fixture.frequencyLine(0, 0.4f, 200, 1, 1, 1, 0.2f));
  EXPECT_TRUE(fixture.frequencyLine(3, 0.0f, 0, 1, 1, 1, 0));
  EXPECT_EQ(s.dialogue.generationLimit, 60);
  EXPECT_EQ(run.F, 0.2f);
  EXPECT_FALSE(fixture.frequencyLine(4, 0.0f, 0, 1, 1, 1, 0));
  // With a valid F of 0.2 in the memory, option 4 is now reported for itself.
  EXPECT_EQ(s.dialogue.condition, 6);
}

TEST(RunOptions, FirstLineAfterStartWithOptionOneUsesFitnessOneAndNoInbreeding) {
  Fixture fixture;
  SimulationState& s = *fixture.state;
  const RunParameters& run = s.population.run;
  // No earlier line has filled the memory, so the typed W0 of 0.5 and F of 0.2 give way to the
  // starting values 1 and 0, while the typed q and N are not 0 and are used.
  ASSERT_TRUE(fixture.frequencyLine(1, 0.5f, 100, 0.5f, 1, 1, 0.2f));
  EXPECT_EQ(run.W0, 1.0f);
  EXPECT_EQ(run.W1, 1.0f);
  EXPECT_EQ(run.W2, 1.0f);
  EXPECT_EQ(run.F, 0.0f);
  EXPECT_EQ(run.q, 0.5f);
  EXPECT_EQ(run.N, 100);
  std::string report = fixture.output();
  EXPECT_NE(report.find("       W =        1.0000  1.0000  1.0000   .0000"), std::string::npos);
}

TEST(CountLine, FrequenciesFromCountsAndTheNineNineNineNineRule) {
  Fixture fixture;
  SimulationState& s = *fixture.state;
  const RunParameters& run = s.population.run;
  ASSERT_TRUE(fixture.countLine(0, {3333, 3333, 3333}, 1, 1, 1, 0));
  EXPECT_EQ(run.N, 10000);
  EXPECT_EQ(s.dialogue.reuse.N, 10000);
  const Real third = static_cast<Real>(1.0L / 3.0L);
  // The counts are divided by their own sum, 9999, and not by the N of 10000 that the run uses:
  // 3333 / 10000 would give 0.3333 and fail this exact comparison.
  EXPECT_EQ(s.dialogue.fAA, third);
  EXPECT_EQ(s.dialogue.fAB, third);
  EXPECT_EQ(s.dialogue.fBB, third);
  // All of BB and half of AB: 1/3 + 1/6 = 0.5.
  EXPECT_EQ(run.q, 0.5f);
  EXPECT_NE(fixture.output().find("N = 10000"), std::string::npos);

  // The sum is 10001, one above the limit; the next line's sum is 9, one below the lower limit of
  // 10.
  EXPECT_FALSE(fixture.countLine(0, {5000, 5000, 1}, 1, 1, 1, 0));
  EXPECT_EQ(s.dialogue.condition, 1);
  EXPECT_FALSE(fixture.countLine(0, {1, 4, 4}, 1, 1, 1, 0));
  EXPECT_EQ(s.dialogue.condition, 5);
  // Counts that add up to 0 have no frequencies to divide out.
  EXPECT_FALSE(fixture.countLine(0, {0, 0, 0}, 1, 1, 1, 0));
  EXPECT_EQ(s.dialogue.condition, 5);
  EXPECT_EQ(run.q, 0.0f);
  EXPECT_EQ(s.dialogue.fAA, 0.0f);
}

// A zero largest fitness is reported only for a line that passes the seven
// conditions; a line that fails one of them names the highest of those.
TEST(CountLine, ZeroFitnessYieldsToTheSevenConditions) {
  struct Case {
    const char* name;
    GenotypeCounts counts;
    Real w0, w1, w2;
    std::int32_t condition;
  };
  // The second row has N = 100 but q = 0, so condition 2 hides the zero fitness. The third has N =
  // 100 and q = 0.5, passes the seven, and only then is the zero fitness named.
  const Case cases[] = {
      {"an empty count line", {0, 0, 0}, 0, 0, 0, 5},
      {"all AA with zero fitness: q of 0", {100, 0, 0}, 0, 0, 0, 2},
      {"a line that passes with zero fitness",
       {50, 0, 50},
       0,
       0,
       0,
       illegalInput::zeroLargestFitness},
  };
  for (const Case& c : cases) {
    Fixture fixture;
    EXPECT_FALSE(fixture.countLine(0, c.counts, c.w0, c.w1, c.w2, 0)) << c.name;
    EXPECT_EQ(fixture.state->dialogue.condition, c.condition) << c.name;
  }
}

TEST(CountLine, OptionOneWithCountsOfOneGenotypeReusesQ) {
  Fixture fixture;
  SimulationState& s = *fixture.state;
  const RunParameters& run = s.population.run;
  ASSERT_TRUE(fixture.frequencyLine(0, 0.3f, 500, 1, 1, 1, 0));
  ASSERT_TRUE(fixture.countLine(1, {100, 0, 0}, 1, 1, 1, 0));
  // Counts of AA alone give q = 0, which option 1 takes as a request for the remembered q, so the
  // line is accepted where option 0 would report condition 2. The genotype frequencies below still
  // come from the counts.
  EXPECT_EQ(run.q, 0.3f);
  EXPECT_EQ(run.N, 100);  // N = 100 from the counts goes into the memory first
  EXPECT_EQ(s.dialogue.fAA, 1.0f);
  EXPECT_EQ(s.dialogue.fAB, 0.0f);
  EXPECT_EQ(s.dialogue.fBB, 0.0f);
  // The sum 0 under option 1 takes q and N from the memory.
  ASSERT_TRUE(fixture.countLine(1, {0, 0, 0}, 1, 1, 1, 0));
  EXPECT_EQ(run.q, 0.3f);
  // The remembered N is the 100 of the count line before, no longer the 500 of the first line.
  EXPECT_EQ(run.N, 100);
}

struct NormaliseCase {
  Real w0, w1, w2;
  Real r0, r1, r2;  // relative fitness
  Real s0, s1, s2;  // death probabilities
};

TEST(SetFitness, DividesByTheLargest) {
  // Each relative fitness is w divided by the largest w, and each death probability is 1 minus
  // that. For -1, -1, 0.5 the largest is 0.5, giving -2, -2, 1 and then 3, 3, 0; for -1, -2, -4
  // the largest is -1, so the signs turn.
  const NormaliseCase cases[] = {
      {0.5f, 1.0f, 0.25f, 0.5f, 1, 0.25f, 0.5f, 0, 0.75f},
      {0.5f, 0.5f, 0.25f, 1, 1, 0.5f, 0, 0, 0.5f},
      {-1, -1, 0.5f, -2, -2, 1, 3, 3, 0},
      {-1, -2, -4, 1, 2, 4, 0, -1, -3},  // the menu's values are not checked
      {1, 0.9f, 0.8f, 1, 0.9f, 0.8f, 0, static_cast<Real>(1.0L - 0.9f),
       static_cast<Real>(1.0L - 0.8f)},
  };
  for (const NormaliseCase& c : cases) {
    Population s{};
    setFitness(s, c.w0, c.w1, c.w2);
    EXPECT_EQ(s.run.W0, c.r0) << c.w0 << ' ' << c.w1 << ' ' << c.w2;
    EXPECT_EQ(s.run.W1, c.r1) << c.w0 << ' ' << c.w1 << ' ' << c.w2;
    EXPECT_EQ(s.run.W2, c.r2) << c.w0 << ' ' << c.w1 << ' ' << c.w2;
    EXPECT_EQ(s.death.s0, c.s0) << c.w0 << ' ' << c.w1 << ' ' << c.w2;
    EXPECT_EQ(s.death.s1, c.s1) << c.w0 << ' ' << c.w1 << ' ' << c.w2;
    EXPECT_EQ(s.death.s2, c.s2) << c.w0 << ' ' << c.w1 << ' ' << c.w2;
  }
}

TEST(GenotypeFrequencies, HardyWeinbergWithInbreeding) {
  struct Case {
    Real q, f, aa, ab, bb;
  };
  // The third row has p = 0.8, q = 0.2 and F = 0.5: AA is 0.64 * 0.5 + 0.8 * 0.5 = 0.72, AB is 2 *
  // 0.8 * 0.2 * 0.5 = 0.16 and BB is 0.12, together 1. With F = 1 in the second row no AB is left.
  const Case cases[] = {{0.5f, 0, 0.25f, 0.5f, 0.25f},
                        {0.5f, 1, 0.5f, 0, 0.5f},
                        {0.2f, 0.5f, static_cast<Real>(0.8L * 0.8L * 0.5L + 0.8L * 0.5L),
                         static_cast<Real>(0.5L * 0.8L * 0.2L * 2), 0.12f}};
  for (const Case& c : cases) {
    Fixture fixture;
    ASSERT_TRUE(fixture.frequencyLine(0, c.q, 100, 1, 1, 1, c.f));
    const SimulationState& s = *fixture.state;
    EXPECT_EQ(s.dialogue.p, static_cast<Real>(1.0L - c.q));
    // An accepted line also sets the population's starting point: the pool begins at p and
    // previousQ at q.
    EXPECT_EQ(s.population.poolFrequencyA, s.dialogue.p);
    EXPECT_EQ(s.population.previousQ, c.q);
    // A tolerance here, since the expected values are rounded from expressions that need not match
    // the program's step by step.
    EXPECT_NEAR(s.dialogue.fAA, c.aa, 1e-7) << c.q << ' ' << c.f;
    EXPECT_NEAR(s.dialogue.fAB, c.ab, 1e-7) << c.q << ' ' << c.f;
    EXPECT_NEAR(s.dialogue.fBB, c.bb, 1e-7) << c.q << ' ' << c.f;
  }
}

}  // namespace
