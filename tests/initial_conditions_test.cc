// The data line: run options, the reuse memory, the conditions, the derived
// values and normalisation; and the run started and reported from them.
#include "driver/initial_conditions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/data_line.h"
#include "model/fitness.h"
#include "model/zygote_run.h"
#include "support/console_capture.h"

namespace {

// Builds a line as if q and N had been typed, with the three genotype counts left at zero. The
// designated initialisers have to keep the order in which DataLine declares its members.
DataLine frequencyLine(RunOption option, Real q, std::int32_t n, Real w0, Real w1, Real w2,
                       Real f) {
  return {.entryMode = frequencyEntry,
          .runOption = option,
          .q = q,
          .N = n,
          .counts = {},
          .W0 = w0,
          .W1 = w1,
          .W2 = w2,
          .F = f};
}

// The counterpart for typed genotype counts. Here q and N are zero, so an accepted line must have
// got them from the counts or, under option 1, from the reuse memory.
DataLine countLine(RunOption option, GenotypeCounts counts, Real w0, Real w1, Real w2, Real f) {
  return {.entryMode = countEntry,
          .runOption = option,
          .q = 0,
          .N = 0,
          .counts = counts,
          .W0 = w0,
          .W1 = w1,
          .W2 = w2,
          .F = f};
}

// Lines taken one after another, the memory and the death probabilities
// carried over as the dialogue carries them.
struct Lines {
  // Holds q, N and F for the next line; all zero at first, which counts as nothing remembered.
  ReuseMemory reuse{};
  // The fitness of the last accepted line, kept as one minus each relative fitness. All zero
  // therefore means a fitness of 1 for each genotype.
  DeathProbability death{};
  TakenLine last{};

  // The two carried values follow different rules. The memory is taken over even from a rejected
  // line, so a bad F stays there for the next line, while the death probabilities change only when
  // the line is accepted.
  bool take(const DataLine& line) {
    last = takeDataLine(line, reuse, death);
    reuse = last.reuse;
    if (last.condition == illegalInput::none) death = last.start.death;
    return last.condition == illegalInput::none;
  }
  // Refers into `last`, so a reference kept across another take() shows the newer line's values.
  const RunParameters& run() const { return last.start.run; }
};

// Each case brings its own memory and last fitness, so cases don't depend on one another and can
// be added or moved freely.
TEST(DataLine, TheHighestConditionThatHoldsIsReported) {
  struct Case {
    const char* name;
    ReuseMemory memory;
    DeathProbability lastDeath;
    DataLine line;
    std::int32_t condition;
  };
  // The q and N in badF are valid; only its F is out of range. A case that uses it thus fails with
  // 7 because of the remembered F and not because of the line.
  const ReuseMemory empty{}, remembered{0.3f, 500, 0.1f}, badF{0.3f, 500, 1.5f};
  const DeathProbability start{};
  // The menu's fitness -1, 1, 1, which the menu does not check.
  const DeathProbability afterMenu{2, 0, 0};
  // Conditions 1 to 7 compete and the highest wins: q of 0 (2), N of 5 (5) and F of 1.5 (7) on one
  // line give 7. Condition 8 stands outside that order and appears only when none of the seven
  // holds. So all fitness 0 with N of 5 gives 5, and counts 50, 0, 50, which make a valid q of 0.5
  // and N of 100, give 8.
  const Case cases[] = {
      {"accepted", empty, start, frequencyLine(0, 0.5f, 100, 1, 1, 1, 0), 0},
      {"N above 10000", empty, start, frequencyLine(0, 0.5f, 10001, 1, 1, 1, 0), 1},
      {"N of 9999 runs as 10000", empty, start, frequencyLine(0, 0.5f, 9999, 1, 1, 1, 0), 0},
      {"q of 0", empty, start, frequencyLine(0, 0.0f, 100, 1, 1, 1, 0), 2},
      {"q below 0", empty, start, frequencyLine(0, -0.5f, 100, 1, 1, 1, 0), 2},
      {"q of 1", empty, start, frequencyLine(0, 1.0f, 100, 1, 1, 1, 0), 3},
      {"a negative fitness", empty, start, frequencyLine(0, 0.5f, 100, -1, 1, 1, 0), 4},
      {"two negative fitness values pass", empty, start,
       frequencyLine(0, 0.5f, 100, -1, -1, 0.5f, 0), 0},
      {"a zero fitness passes", empty, start, frequencyLine(0, 0.5f, 100, 0, 1, 1, 0), 0},
      {"N below 10", empty, start, frequencyLine(0, 0.5f, 9, 1, 1, 1, 0), 5},
      {"q of 0 and N of 5: condition 5, not 2", empty, start, frequencyLine(0, 0.0f, 5, 1, 1, 1, 0),
       5},
      {"and F of 1.5 on the same line", empty, start, frequencyLine(0, 0.0f, 5, 1, 1, 1, 1.5f), 7},
      {"F below 0", empty, start, frequencyLine(0, 0.5f, 100, 1, 1, 1, -0.1f), 7},
      {"F of 1 passes", empty, start, frequencyLine(0, 0.5f, 100, 1, 1, 1, 1), 0},
      {"run option 4", empty, start, frequencyLine(4, 0.5f, 100, 1, 1, 1, 0), 6},
      {"run option 9", empty, start, frequencyLine(9, 0.5f, 100, 1, 1, 1, 0), 6},
      {"run option 4 with a remembered F of 1.5", badF, start,
       frequencyLine(4, 0.0f, 0, 1, 1, 1, 0), 7},
      {"largest fitness 0, after the seven", empty, start,
       frequencyLine(0, 0.5f, 100, 0, -1, -1, 0), 8},
      {"all fitness 0 with F of 2: condition 7", empty, start,
       frequencyLine(0, 0.5f, 100, 0, 0, 0, 2), 7},
      {"all fitness 0 with N of 5: condition 5", empty, start,
       frequencyLine(0, 0.5f, 5, 0, 0, 0, 0), 5},
      {"an empty frequency line", empty, start, frequencyLine(0, 0.0f, 0, 0, 0, 0, 0), 5},
      // Options 1 to 3 test the memory and the last fitness, not the line.
      {"option 1, q and N typed as 0, nothing remembered", empty, start,
       frequencyLine(1, 0.0f, 0, 1, 1, 1, 0), 5},
      {"option 1, q and N typed as 0, remembered", remembered, start,
       frequencyLine(1, 0.0f, 0, -1, -1, -1, 7), 0},
      {"option 2 with a remembered F of 1.5", badF, start, frequencyLine(2, 0.5f, 100, 1, 1, 1, 0),
       7},
      {"option 1 after the menu's fitness -1, 1, 1", remembered, afterMenu,
       frequencyLine(1, 0.0f, 0, 1, 1, 1, 0), 4},
      {"counts adding up to 10001", empty, start, countLine(0, {5000, 5000, 1}, 1, 1, 1, 0), 1},
      {"counts adding up to 9", empty, start, countLine(0, {1, 4, 4}, 1, 1, 1, 0), 5},
      {"an empty count line", empty, start, countLine(0, {0, 0, 0}, 0, 0, 0, 0), 5},
      {"all AA with zero fitness: q of 0", empty, start, countLine(0, {100, 0, 0}, 0, 0, 0, 0), 2},
      {"counts that pass with zero fitness", empty, start, countLine(0, {50, 0, 50}, 0, 0, 0, 0),
       8},
      {"all AA under option 1 takes the remembered q", remembered, start,
       countLine(1, {100, 0, 0}, 1, 1, 1, 0), 0},
  };
  // The checks are EXPECT, not ASSERT, so one wrong case doesn't hide the ones after it; the name
  // in each message tells which case failed.
  for (const Case& c : cases) {
    const TakenLine taken = takeDataLine(c.line, c.memory, c.lastDeath);
    EXPECT_EQ(taken.condition, c.condition) << c.name;
    if (c.condition != 0) {
      EXPECT_EQ(taken.start.run.N, 0) << c.name;  // a rejected line starts nothing
      EXPECT_EQ(taken.start.generationLimit, 0) << c.name;
    } else {
      // Only a lower bound, because the limit itself depends on the run option; the next test
      // checks the exact lengths.
      EXPECT_GE(taken.start.generationLimit, 1) << c.name;
    }
  }
}

// The steps form one sequence: each relies on the memory and fitness left by those before it, so
// their order can't be changed.
TEST(DataLine, ReuseMemoryAcrossAcceptedAndRejectedLines) {
  Lines lines;
  // The largest fitness is already 1, so normalising leaves 0.5, 1 and 0.25 as typed. These values
  // and their death probabilities 0.5, 0 and 0.75 are exact in binary, which lets the later checks
  // compare with EXPECT_EQ.
  ASSERT_TRUE(lines.take(frequencyLine(0, 0.3f, 500, 0.5f, 1.0f, 0.25f, 0.1f)));
  EXPECT_EQ(lines.reuse.q, 0.3f);
  EXPECT_EQ(lines.reuse.N, 500);
  EXPECT_EQ(lines.reuse.F, 0.1f);
  EXPECT_EQ(lines.last.start.generationLimit, trajectoryLength);

  // Option 1 with q and N typed as 0 reuses 0.3 and 500, the last fitness and F;
  // the line's own fitness and F are not used.
  ASSERT_TRUE(lines.take(frequencyLine(1, 0.0f, 0, 0.9f, 0.9f, 0.9f, 0.7f)));
  EXPECT_EQ(lines.run().runOption, 1);
  EXPECT_EQ(lines.run().q, 0.3f);
  EXPECT_EQ(lines.run().N, 500);
  EXPECT_EQ(lines.run().F, 0.1f);
  // The fitness comes back out of the death probabilities: 1 - 0.5 = 0.5, 1 - 0 = 1 and 1 - 0.75 =
  // 0.25. The 0.9 typed on this line leaves no trace.
  EXPECT_EQ(lines.run().W0, 0.5f);
  EXPECT_EQ(lines.run().W1, 1.0f);
  EXPECT_EQ(lines.run().W2, 0.25f);
  EXPECT_EQ(lines.last.start.generationLimit, trajectoryLength);

  // A rejected option-0 line leaves its q, N and F of 1.5 in the memory ...
  EXPECT_FALSE(lines.take(frequencyLine(0, 0.4f, 200, 1, 1, 1, 1.5f)));
  EXPECT_EQ(lines.last.condition, 7);
  EXPECT_EQ(lines.reuse.F, 1.5f);
  EXPECT_EQ(lines.reuse.q, 0.4f);
  EXPECT_EQ(lines.reuse.N, 200);
  // ... so every line under options 1 to 3 fails with 7, option 4 too ...
  for (RunOption option : {1, 2, 3, 4}) {
    // A line under these options doesn't replace the remembered F, so 1.5 is still there on each
    // pass. Option 4 would give 6 by itself, but 7 is higher.
    EXPECT_FALSE(lines.take(frequencyLine(option, 0.0f, 0, 1, 1, 1, 0))) << option;
    EXPECT_EQ(lines.last.condition, 7) << option;
  }
  // ... until an option-0 line brings a valid F.
  EXPECT_TRUE(lines.take(frequencyLine(0, 0.4f, 200, 1, 1, 1, 0.2f)));
  // q and N typed as 0 pass because 0.4 and 200 are remembered. Option 3 runs to the plot's length
  // instead of the trajectory's.
  EXPECT_TRUE(lines.take(frequencyLine(3, 0.0f, 0, 1, 1, 1, 0)));
  EXPECT_EQ(lines.last.start.generationLimit, plotLength);
  EXPECT_EQ(lines.run().F, 0.2f);
  // The same option 4 line that gave 7 above now gives 6, since the remembered F is valid again.
  EXPECT_FALSE(lines.take(frequencyLine(4, 0.0f, 0, 1, 1, 1, 0)));
  EXPECT_EQ(lines.last.condition, 6);
}

// Option 1 takes fitness and F from the initial state, not from the line: death probabilities of 0
// give a fitness of 1, and the remembered F is 0. The typed q and N are not zero and are used as
// they stand.
TEST(DataLine, FirstLineAfterStartWithOptionOneUsesFitnessOneAndNoInbreeding) {
  Lines lines;
  ASSERT_TRUE(lines.take(frequencyLine(1, 0.5f, 100, 0.5f, 1, 1, 0.2f)));
  const RunParameters& run = lines.run();
  EXPECT_EQ(run.W0, 1.0f);
  EXPECT_EQ(run.W1, 1.0f);
  EXPECT_EQ(run.W2, 1.0f);
  EXPECT_EQ(run.F, 0.0f);
  EXPECT_EQ(run.q, 0.5f);
  EXPECT_EQ(run.N, 100);
}

// The fitness reused under options 1 to 3 is normalised once more: after the
// menu's -1, -2, -4 (relative 1, 2, 4) it becomes 0.25, 0.5, 1.
TEST(DataLine, ReusedFitnessIsNormalisedAgain) {
  // The largest of the three is -1, and dividing by it turns the signs: 1, 2, 4, with death
  // probabilities 0, -1, -3. Taking the line turns these back into 1, 2, 4 and divides by the new
  // largest, 4.
  const DeathProbability afterMenu = normaliseFitness(-1, -2, -4).death;
  const TakenLine taken =
      takeDataLine(frequencyLine(1, 0.5f, 100, 1, 1, 1, 0), ReuseMemory{}, afterMenu);
  ASSERT_EQ(taken.condition, 0);
  EXPECT_EQ(taken.start.run.W0, 0.25f);
  EXPECT_EQ(taken.start.run.W1, 0.5f);
  EXPECT_EQ(taken.start.run.W2, 1.0f);
  EXPECT_EQ(taken.start.death.s0, 0.75f);
  EXPECT_EQ(taken.start.death.s1, 0.5f);
  EXPECT_EQ(taken.start.death.s2, 0.0f);
}

// The counts add up to 9999, which is stored as N = 10000. The frequencies are still divided by
// the true sum: 3333 / 9999 is a third, where 3333 / 10000 would be .3333.
TEST(CountLine, FrequenciesFromCountsAndTheNineNineNineNineRule) {
  Lines lines;
  ASSERT_TRUE(lines.take(countLine(0, {3333, 3333, 3333}, 1, 1, 1, 0)));
  const InitialConditions& start = lines.last.start;
  EXPECT_EQ(start.run.N, 10000);
  EXPECT_EQ(lines.reuse.N, 10000);
  // Worked out in long double and rounded once to Real, because the checks below ask for exact
  // equality.
  const Real third = static_cast<Real>(1.0L / 3.0L);
  EXPECT_EQ(start.fAA, third);
  EXPECT_EQ(start.fAB, third);
  EXPECT_EQ(start.fBB, third);
  EXPECT_EQ(start.run.q, 0.5f);
  EXPECT_EQ(start.p, 0.5f);
}

TEST(CountLine, OptionOneWithCountsOfOneGenotypeReusesQ) {
  Lines lines;
  ASSERT_TRUE(lines.take(frequencyLine(0, 0.3f, 500, 1, 1, 1, 0)));
  // Counts of 100, 0, 0 make q 0, which option 1 replaces with the remembered 0.3. Only q and p
  // follow the memory; the genotype frequencies stay as counted, so p is about 0.7 although fAA is
  // 1.
  ASSERT_TRUE(lines.take(countLine(1, {100, 0, 0}, 1, 1, 1, 0)));
  const InitialConditions& start = lines.last.start;
  EXPECT_EQ(start.run.q, 0.3f);
  EXPECT_EQ(start.run.N, 100);  // N = 100 from the counts goes into the memory first
  EXPECT_EQ(start.p, static_cast<Real>(1.0L - 0.3f));
  EXPECT_EQ(start.fAA, 1.0f);
  EXPECT_EQ(start.fAB, 0.0f);
  EXPECT_EQ(start.fBB, 0.0f);
  // The sum 0 under option 1 takes q and N from the memory.
  ASSERT_TRUE(lines.take(countLine(1, {0, 0, 0}, 1, 1, 1, 0)));
  EXPECT_EQ(lines.run().q, 0.3f);
  EXPECT_EQ(lines.run().N, 100);
  // With nothing counted the frequency is a plain 0: neither a division by the sum of 0 nor a
  // value worked out from the remembered q.
  EXPECT_EQ(lines.last.start.fAA, 0.0f);
}

TEST(NormaliseFitness, DividesByTheLargest) {
  struct Case {
    Real w0, w1, w2;
    RelativeFitness relative;
  };
  // The expected death probabilities are one minus the relative fitness. For -1, -1, 0.5 the
  // divisor is 0.5, giving -2, -2, 1 and death probabilities 3, 3, 0, so neither set is confined
  // to the range 0 to 1.
  const Case cases[] = {
      {0.5f, 1.0f, 0.25f, {0.5f, 1, 0.25f, {0.5f, 0, 0.75f}}},
      {0.5f, 0.5f, 0.25f, {1, 1, 0.5f, {0, 0, 0.5f}}},
      {-1, -1, 0.5f, {-2, -2, 1, {3, 3, 0}}},
      {-1, -2, -4, {1, 2, 4, {0, -1, -3}}},  // the menu's values are not checked
      {1,
       0.9f,
       0.8f,
       {1, 0.9f, 0.8f, {0, static_cast<Real>(1.0L - 0.9f), static_cast<Real>(1.0L - 0.8f)}}},
  };
  for (const Case& c : cases) {
    const RelativeFitness r = normaliseFitness(c.w0, c.w1, c.w2);
    const std::string name = testing::PrintToString(c.w0) + ' ' + testing::PrintToString(c.w1) +
                             ' ' + testing::PrintToString(c.w2);
    EXPECT_EQ(r.W0, c.relative.W0) << name;
    EXPECT_EQ(r.W1, c.relative.W1) << name;
    EXPECT_EQ(r.W2, c.relative.W2) << name;
    EXPECT_EQ(r.death.s0, c.relative.death.s0) << name;
    EXPECT_EQ(r.death.s1, c.relative.death.s1) << name;
    EXPECT_EQ(r.death.s2, c.relative.death.s2) << name;

    // The menu's change puts the same values into the population.
    auto population = std::make_unique<Population>();
    // Spot checks on the third genotype are enough to show that setFitness stores the normalised
    // values and not the ones passed in.
    setFitness(*population, c.w0, c.w1, c.w2);
    EXPECT_EQ(population->run.W2, c.relative.W2) << name;
    EXPECT_EQ(population->death.s2, c.relative.death.s2) << name;
  }
}

TEST(GenotypeFrequencies, HardyWeinbergWithInbreeding) {
  struct Case {
    Real q, f, aa, ab, bb;
  };
  // With p = 1 - q the frequencies are AA = p²(1 - F) + pF, AB = 2pq(1 - F) and BB = q²(1 - F) +
  // qF. For q = 0.2 and F = 0.5 that is 0.32 + 0.4 = 0.72, then 0.16, then 0.02 + 0.1 = 0.12. F =
  // 1 leaves no AB at all.
  const Case cases[] = {{0.5f, 0, 0.25f, 0.5f, 0.25f},
                        {0.5f, 1, 0.5f, 0, 0.5f},
                        {0.2f, 0.5f, static_cast<Real>(0.8L * 0.8L * 0.5L + 0.8L * 0.5L),
                         static_cast<Real>(0.5L * 0.8L * 0.2L * 2), 0.12f}};
  for (const Case& c : cases) {
    const TakenLine taken =
        takeDataLine(frequencyLine(0, c.q, 100, 1, 1, 1, c.f), ReuseMemory{}, DeathProbability{});
    ASSERT_EQ(taken.condition, 0);
    const InitialConditions& s = taken.start;
    EXPECT_EQ(s.p, static_cast<Real>(1.0L - c.q));
    // A small tolerance, unlike the exact check of p, since these values come from several
    // products and sums and may differ in the last bit.
    EXPECT_NEAR(s.fAA, c.aa, 1e-7) << c.q << ' ' << c.f;
    EXPECT_NEAR(s.fAB, c.ab, 1e-7) << c.q << ' ' << c.f;
    EXPECT_NEAR(s.fBB, c.bb, 1e-7) << c.q << ' ' << c.f;
  }
}

// The dialogue's step: the line of the state taken, the run started and
// reported from what it gives.
struct Fixture {
  CapturedConsole captured = captureConsole();
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();

  // Both members are initialised before this body runs, so the console can be opened on the
  // capture's descriptors.
  Fixture() { openConsole(state->console, captured.inputFd, captured.outputFd, captured.errorFd); }
  ~Fixture() { closeCapture(captured); }

  // Flushes first, since text still in the console's buffer would be missing from the capture. The
  // result is everything written since the fixture was made, not just the latest part.
  std::string output() {
    flushOutput(state->console);
    return capturedOutput(captured);
  }
  // The step reads its line from the dialogue's state, so the line has to be stored there before
  // the call. Returns whether it was accepted.
  bool take(const DataLine& line) {
    state->dialogue.line = line;
    return takeInitialConditions(*state);
  }
};

TEST(TakeInitialConditions, TheRunStartsFromTheLineAndItsReportShowsIt) {
  Fixture fixture;
  SimulationState& s = *fixture.state;
  ASSERT_TRUE(fixture.take(frequencyLine(0, 0.2f, 9999, 0.5f, 1.0f, 0.25f, 0.5f)));
  const Population& population = s.population;
  EXPECT_EQ(population.run.N, 10000);
  EXPECT_EQ(population.run.q, 0.2f);
  EXPECT_EQ(population.run.F, 0.5f);
  EXPECT_EQ(population.run.W0, 0.5f);
  EXPECT_EQ(population.previousQ, 0.2f);
  EXPECT_EQ(population.poolFrequencyA, static_cast<Real>(1.0L - 0.2f));
  EXPECT_EQ(population.death.s2, 0.75f);
  // Recomputed here from the population's own death probabilities, which shows that the run's
  // bounds were set after the new fitness was in place.
  const StateBounds bounds = stateBounds(0, 0, population.death);
  for (int genotype = 0; genotype < 3; ++genotype)
    EXPECT_EQ(population.bounds.death[genotype], bounds.death[genotype]) << genotype;
  EXPECT_EQ(s.start.generationLimit, trajectoryLength);
  EXPECT_EQ(s.dialogue.reuse.N, 10000);
  EXPECT_EQ(s.dialogue.line.N, 9999);  // as typed

  std::string report = fixture.output();
  EXPECT_NE(report.find("Initial conditions:     N = 10000"), std::string::npos) << report;
  // The row is p, q, then AA, AB and BB for q = 0.2 and F = 0.5. Values below 1 are printed
  // without their leading zero.
  EXPECT_NE(report.find("     .8000   .2000   .7200   .1600   .1200\r\n"), std::string::npos)
      << report;
  // The three relative fitness values, followed by F.
  EXPECT_NE(report.find("       W =         .5000  1.0000   .2500   .5000\r\n"), std::string::npos)
      << report;
}

TEST(TakeInitialConditions, ARejectedLineKeepsTheMemoryAndTheLastFitness) {
  Fixture fixture;
  SimulationState& s = *fixture.state;
  ASSERT_TRUE(fixture.take(frequencyLine(0, 0.3f, 500, 0.5f, 1, 1, 0)));
  // The capture keeps growing, so the length of the first report is noted and cut off to leave
  // only what the rejected line prints.
  const std::size_t reported = fixture.output().size();
  EXPECT_FALSE(fixture.take(frequencyLine(0, 0.4f, 200, 1, 1, -1, 0)));
  const std::string message = fixture.output().substr(reported);
  // Compared whole, so a report of initial conditions after a rejected line would fail here too.
  EXPECT_EQ(message, "\r\n\r\n    Illegal input (condition 4) - re-enter\r\n");
  EXPECT_EQ(s.dialogue.reuse.q, 0.4f);
  EXPECT_EQ(s.dialogue.reuse.N, 200);
  // Still 1 - 0.5 from the first line, although q and N in the memory already come from the
  // rejected one.
  EXPECT_EQ(s.population.death.s0, 0.5f);
  EXPECT_EQ(s.start.run.q, 0.3f);  // the last run's start stays
}

TEST(TakeInitialConditions, FirstLineAfterStartWithOptionOneReportsFitnessOne) {
  Fixture fixture;
  ASSERT_TRUE(fixture.take(frequencyLine(1, 0.5f, 100, 0.5f, 1, 1, 0.2f)));
  std::string report = fixture.output();
  // Shows the fitness and F actually used, 1, 1, 1 and 0, and not the 0.5 and 0.2 typed on the
  // line.
  EXPECT_NE(report.find("       W =        1.0000  1.0000  1.0000   .0000"), std::string::npos);
}

}  // namespace
