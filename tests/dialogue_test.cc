// Whole dialogues with input and output redirected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dialogue_output.h"
#include "support/program.h"
#include "support/text.h"
#include "support/transcript.h"

namespace {

// The lines of a dialogue's input, each ended by LF.
std::string input(std::initializer_list<const char*> lines) {
  return inputLines(std::vector<std::string>(lines.begin(), lines.end()));
}

// The report of the fragment run: q 0.5, N 1000, fitness 1, 0.9, 0.8, F 0.
Rows fragmentReport() {
  return initialReportRows("·1000", "···.5000···.5000···.2500···.5000···.2500",
                           "··1.0000···.9000···.8000···.0000");
}

TEST(Dialogue, TheFragmentRunDigitForDigit) {
  ProgramRun run =
      runProgram(input({"0290196", "0.5000 1000 1.0000 0.9000 0.8000 0.0000", "", "-1"}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.error, "");
  Transcript expected;
  expected.add(bannerRows()).add(seedPromptRows()).add(frequencyPromptRows()).add(fragmentReport());
  expected.add(menuPromptRows()).add(columnHeaderRows());
  expected.row("before····1···.4870···.5130·····231·····512·····257");
  expected.row("after·········.5127···.4873·····231·····467·····208······94···.0130");
  expected.row("before····2···.5020···.4980·····257·····490·····253");
  expected.row("after·········.5286···.4714·····257·····447·····205······91··-.0150");
  std::string prefix = expected.bytes(false);
  ASSERT_GE(run.output.size(), prefix.size());
  EXPECT_EQ(visible(run.output.substr(0, prefix.size())), visible(prefix));

  // Then generations 3 to 10, the menu before generation 11, and the stop.
  std::vector<std::string> rest = splitLines(run.output.substr(prefix.size() + 2));
  ASSERT_EQ(rest.size(), 16u + 2u + 2u);
  for (int g = 3; g <= 10; ++g) {
    char before[16];
    std::snprintf(before, sizeof before, "before%5d", g);
    EXPECT_TRUE(startsWith(rest[2 * (g - 3)], before)) << rest[2 * (g - 3)];
    EXPECT_TRUE(startsWith(rest[2 * (g - 3) + 1], "after      ")) << rest[2 * (g - 3) + 1];
  }
  EXPECT_EQ(rest[16], "");
  EXPECT_EQ(rest[17], menuLine());
  EXPECT_EQ(rest[18], "Stop - Program terminated.");
  EXPECT_EQ(rest[19], "");
}

TEST(Dialogue, LossInTheFirstGenerationUnderEveryAnswerOfTheFirstPrompt) {
  // Fitness 1, 1, 1: every zygote is AA and survives, so B is lost at once.
  struct Case {
    const char* answer;
    bool header;
  };
  for (Case c : {Case{"", true}, Case{"0", true}, Case{"-2", false}, Case{"2", false},
                 Case{"3", false}, Case{"99", false}}) {
    ProgramRun run =
        runProgram(input({"0000000", "0.5000 0010 1.0000 1.0000 1.0000 0.0000", c.answer, "", "",
                          "0000000", "0.5000 0010 1.0000 1.0000 1.0000 0.0000", "-1"}));
    Transcript t;
    t.add(bannerRows()).add(seedPromptRows()).add(frequencyPromptRows());
    t.add(seedZeroReport()).add(menuPromptRows());
    if (c.header) t.add(columnHeaderRows());
    t.add({"", "", "q·=··.0000:·loss·at·generation·····1"});
    // The wait line, then the line that closes the plot; then the next cycle.
    t.add(seedPromptRows()).add(frequencyPromptRows()).add(seedZeroReport());
    t.add(menuPromptRows());
    EXPECT_EQ(visible(run.output), visible(t.bytes())) << "answer \"" << c.answer << '"';
    EXPECT_EQ(run.status, 0);
  }
}

TEST(Dialogue, FirstPromptExitsOnMinusOneAndStartsOverOnOne) {
  const char* data = "0.5000 0010 1.0000 1.0000 1.0000 0.0000";
  ProgramRun run = runProgram(input({"0000000", data, "1", "0000000", data, "-1"}));
  Transcript t;
  t.add(bannerRows()).add(seedPromptRows()).add(frequencyPromptRows());
  t.add(seedZeroReport()).add(menuPromptRows());
  t.add(seedPromptRows()).add(frequencyPromptRows());
  t.add(seedZeroReport()).add(menuPromptRows());
  EXPECT_EQ(visible(run.output), visible(t.bytes()));
  EXPECT_EQ(run.status, 0);
}

TEST(Dialogue, SilentRunAbsorbedInTheFirstGenerationListsNothing) {
  const char* data = "2.5000 0010 1.0000 1.0000 1.0000 0.0000";
  ProgramRun run = runProgram(input({"0000000", data, "0", "", "", "0000000", data, "-1"}));
  Transcript t;
  t.add(bannerRows()).add(seedPromptRows()).add(frequencyPromptRows());
  t.add(seedZeroReport()).add(menuPromptRows());
  t.row("");  // the listing without values; no column header under option 2
  t.add({"", "", "q·=··.0000:·loss·at·generation·····1"});
  t.add(seedPromptRows()).add(frequencyPromptRows()).add(seedZeroReport());
  t.add(menuPromptRows());
  EXPECT_EQ(visible(run.output), visible(t.bytes()));
}

TEST(Dialogue, ExtinctPopulationEndsTheRunWithoutWaitOrPlot) {
  // Fitness 0.5, 1, 1: every zygote is AA and dies (0.0 < 0.5).
  const std::string fitness = "···.5000··1.0000··1.0000···.0000";
  const char* data = "0.5000 0010 0.5000 1.0000 1.0000 0.0000";
  {
    ProgramRun run = runProgram(input({"0000000", data, "", "0000000", data, "-1"}));
    Transcript t;
    t.add(bannerRows()).add(seedPromptRows()).add(frequencyPromptRows());
    t.add(seedZeroReport(fitness)).add(menuPromptRows()).add(columnHeaderRows());
    t.add({"", "", "population·extinct·at·generation·····1"});
    t.add(seedPromptRows()).add(frequencyPromptRows()).add(seedZeroReport(fitness));
    t.add(menuPromptRows());
    EXPECT_EQ(visible(run.output), visible(t.bytes()));
    EXPECT_EQ(run.status, 0);
  }
  {
    // Option 2 takes the fitness of the last accepted line.
    ProgramRun run = runProgram(
        input({"0000000", data, "1", "0000000", "2.5000 0010 1.0000 1.0000 1.0000 0.0000", ""}));
    Transcript t;
    t.add(bannerRows()).add(seedPromptRows()).add(frequencyPromptRows());
    t.add(seedZeroReport(fitness)).add(menuPromptRows());
    t.add(seedPromptRows()).add(frequencyPromptRows());
    t.add(seedZeroReport(fitness)).add(menuPromptRows());
    t.row("");  // an empty listing
    t.add({"", "", "population·extinct·at·generation·····1"});
    t.add(seedPromptRows());
    EXPECT_EQ(visible(run.output), visible(t.bytes(false)));
    EXPECT_EQ(run.status, 1);  // the input ends at the seed prompt
    EXPECT_NE(run.error.find("end of input"), std::string::npos);
  }
}

TEST(Dialogue, RejectedLinesLeadBackToTheSeedPrompt) {
  ProgramRun run = runProgram(
      input({"2290196",  // entry mode 2: silently asked again
             "0290196", "0.5000 0010 0.0000 0.0000 0.0000 0.0000",       // largest fitness 0
             "1290196", "0000000000000000 1.0000 1.0000 1.0000 0.0000",  // counts adding up to 0
             "0290196", "0.5000 0005 1.0000 1.0000 1.0000 1.5000",  // conditions 5 and 7: 7 shows
             "0290196", "",  // an empty frequency line: q and N of 0, condition 5
             "1290196", "",  // an empty count line: N of 0, condition 5
             "0290196", "0.5000 0010 1.0000 1.0000 1.0000 0.0000", "-1"}));
  Transcript t;
  t.add(bannerRows()).add(seedPromptRows());
  t.add(seedPromptRows());
  t.add(frequencyPromptRows()).add(illegalInputRows(8)).add(seedPromptRows());
  t.add(countPromptRows()).add(illegalInputRows(5)).add(seedPromptRows());
  t.add(frequencyPromptRows()).add(illegalInputRows(7)).add(seedPromptRows());
  t.add(frequencyPromptRows()).add(illegalInputRows(5)).add(seedPromptRows());
  t.add(countPromptRows()).add(illegalInputRows(5)).add(seedPromptRows());
  t.add(frequencyPromptRows()).add(seedZeroReport()).add(menuPromptRows());
  EXPECT_EQ(visible(run.output), visible(t.bytes()));
  EXPECT_EQ(run.status, 0);
}

TEST(Dialogue, MenuBeforeGenerationsElevenToNineNineOneAndTheLimit) {
  std::vector<const char*> lines = {"0290196", "0.5000 9999 1.0000 1.0000 1.0000 0.0000", ""};
  for (int k = 0; k < 99; ++k) lines.push_back("4");
  for (const char* more : {"0290196", "0.5000 9999 1.0000 1.0000 1.0000 0.0000", "-1"})
    lines.push_back(more);
  ProgramRun run = runProgram(inputLines(std::vector<std::string>(lines.begin(), lines.end())));
  ASSERT_EQ(run.status, 0) << run.error;
  Lines out = splitLines(run.output);
  std::vector<std::size_t> before = reportLines(out);
  ASSERT_EQ(before.size(), 1000u);
  for (std::size_t k = 0; k < before.size(); ++k) {
    int g = static_cast<int>(k) + 1;
    ASSERT_EQ(generationOf(out[before[k]]), g);
    ASSERT_TRUE(startsWith(out[before[k] + 1], "after"));
    bool menu = g != 1 && (g - 1) % 10 == 0;
    // The report of a menu generation follows the menu prompt directly;
    // every other report follows the previous report (or the header).
    if (menu) {
      ASSERT_EQ(out[before[k] - 1], menuLine()) << g;
      ASSERT_EQ(out[before[k] - 2], "") << g;
      ASSERT_TRUE(startsWith(out[before[k] - 3], "after")) << g;
    } else if (g > 1) {
      ASSERT_TRUE(startsWith(out[before[k] - 1], "after")) << g;
    }
  }
  // After the report of generation 1000 the seed prompt follows at once.
  Rows seed = seedPromptRows();
  for (std::size_t i = 0; i < seed.size(); ++i)
    EXPECT_EQ(out[before.back() + 2 + i], blanks(seed[i]));
}

// f[B] after selection of each generation as the reports show it.
std::vector<std::string> reportedFreqB(const std::vector<std::string>& out) {
  std::vector<std::string> values;
  for (std::size_t i : reportLines(out))
    values.push_back(afterField(out[i + 1], AfterColumn::freqB));
  return values;
}

// The values of a trajectory listing, from its lines.
std::vector<std::string> listedValues(const std::vector<std::string>& lines) {
  std::vector<std::string> values;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.substr(0, 4), "    ") << line;
    for (std::size_t at = 4; at + 7 <= line.size(); at += 7) {
      std::string field = line.substr(at, 7);
      values.push_back(field.substr(field.find_first_not_of(' ')));
    }
    EXPECT_EQ((line.size() - 4) % 7, 0u) << line;
  }
  return values;
}

TEST(Dialogue, SilentRunsListTheSameTrajectoryTheReportsShow) {
  // The same seed and data under options 0, 3 and 2 give the same stream.
  const char* data = "0.5000 9999 1.0000 1.0000 1.0000 0.0000";
  std::string reports = "0290196\n" + std::string(data) + "\n\n";
  for (int k = 0; k < 99; ++k) reports += "4\n";
  reports += "0290196\n" + std::string(data) + "\n-1\n";
  std::vector<std::string> freqB = reportedFreqB(splitLines(runProgram(reports).output));
  ASSERT_EQ(freqB.size(), 1000u);

  for (int option : {3, 2}) {
    std::string line = std::to_string(option) + std::string(data).substr(1);
    ProgramRun run = runProgram("0290196\n" + line + "\n\n0290196\n" + line + "\n-1\n");
    Lines out = splitLines(run.output);
    // The listing stands between the first prompt and the next seed prompt.
    const std::size_t listed = menuAfter(out, 0);
    std::size_t limit = option == 3 ? 60 : 1000;
    std::vector<std::string> listing(out.begin() + listed, out.begin() + listed + limit / 10);
    std::vector<std::string> values = listedValues(listing);
    ASSERT_EQ(values.size(), limit) << option;
    for (std::size_t g = 0; g < limit; ++g) ASSERT_EQ(values[g], freqB[g]) << option << ' ' << g;
    Rows seed = seedPromptRows();
    for (std::size_t i = 0; i < seed.size(); ++i)
      EXPECT_EQ(out[listed + limit / 10 + i], blanks(seed[i])) << option;
  }
}

// The message at the end of an absorbed run: "fixation" or "loss" and g.
struct Ending {
  bool fixation;
  int generation;
};

Ending endingIn(const std::vector<std::string>& out, std::size_t& at) {
  for (; at < out.size(); ++at) {
    if (startsWith(out[at], "q = 1.0000: fixation at generation "))
      return {true, std::stoi(out[at].substr(35))};
    if (startsWith(out[at], "q =  .0000: loss at generation "))
      return {false, std::stoi(out[at].substr(31))};
  }
  return {false, -1};
}

TEST(Dialogue, AbsorptionBeforeAndAfterGenerationSixty) {
  struct Case {
    const char* data;
    bool before60;
  };
  // N 10 drifts to fixation or loss within a few dozen generations; N 200
  // takes hundreds.
  for (Case c : {Case{"3.5000 0010 1.0000 1.0000 1.0000 0.0000", true},
                 Case{"2.5000 0200 1.0000 1.0000 1.0000 0.0000", false}}) {
    ProgramRun run = runProgram(input({"0290196", c.data, "", "", "", "0290196", c.data, "-1"}));
    Lines out = splitLines(run.output);
    const std::size_t listed = menuAfter(out, 0);
    std::size_t at = listed;
    Ending ending = endingIn(out, at);
    ASSERT_GT(ending.generation, 0) << c.data;
    EXPECT_EQ(ending.generation <= 60, c.before60) << ending.generation;
    // The listing holds generations 1 to g - 1, then the message's two empty lines.
    std::vector<std::string> listing(out.begin() + listed, out.begin() + at - 2);
    EXPECT_EQ(out[at - 1], "");
    EXPECT_EQ(out[at - 2], "");
    std::vector<std::string> values = listedValues(listing);
    EXPECT_EQ(values.size(), static_cast<std::size_t>(ending.generation - 1));
    for (const std::string& v : values) {
      EXPECT_NE(v, ".0000");  // neither allele is absent before the absorbing generation
      EXPECT_NE(v, "1.0000");
    }
    // Wait line and plot line taken; the next cycle starts with the seed prompt.
    EXPECT_EQ(out[at + 3], blanks(seedPromptRows()[2]));
    EXPECT_EQ(run.status, 0);
  }
}

TEST(Dialogue, MenuAnswers) {
  const std::string start = input({"0290196", "0.5000 1000 1.0000 1.0000 1.0000 0.0000", ""});
  struct Case {
    const char* name;
    std::string answers;  // at the menu before generation 11
    Rows between;         // what stands between the menu prompt and the next rows
    bool report;          // generation 11 is reported
    bool stopped;
  };
  const Case cases[] = {
      {"-1 exits", "-1\n", {}, false, true},
      {"-9 exits", "-9\n", {}, false, true},
      {"0 writes the header, then the report", "0\n-1\n", columnHeaderRows(), true, true},
      {"7 writes the report", "7\n-1\n", {}, true, true},
      {"2 plots and asks again", "2\n\n-1\n", menuPromptRows(), false, true},
  };
  for (const Case& c : cases) {
    ProgramRun run = runProgram(start + c.answers);
    Lines out = splitLines(run.output);
    std::size_t next = menuAfter(out, 10);
    ASSERT_EQ(next, reportOf(out, 10) + 4) << c.name;  // the report, an empty line, the prompt
    for (const std::string& row : c.between) EXPECT_EQ(out[next++], blanks(row)) << c.name;
    if (c.report) {
      EXPECT_EQ(reportOf(out, 11), next) << c.name;
      // and on to generation 20, whose report the menu of generation 21 follows
      ASSERT_NE(reportOf(out, 20), notFound) << c.name;
      next = menuAfter(out, 20);
      EXPECT_EQ(next, reportOf(out, 20) + 4) << c.name;
    }
    EXPECT_EQ(out[next], "Stop - Program terminated.") << c.name;
    EXPECT_EQ(run.status, 0) << c.name;
  }
}

TEST(Dialogue, MenuStartOverDropsTheGenerationAndContinuesTheStream) {
  // The second seed line matters not at all once the stream has started.
  auto dialogue = [](const char* secondSeed) {
    return runProgram(input({"0290196", "0.5000 1000 1.0000 1.0000 1.0000 0.0000", "", "1",
                             secondSeed, "0.5000 1000 1.0000 1.0000 1.0000 0.0000", "", "-1"}));
  };
  ProgramRun a = dialogue("0290196");
  ProgramRun b = dialogue("0123457");
  EXPECT_EQ(a.output, b.output);
  Lines out = splitLines(a.output);
  std::vector<std::size_t> before = reportLines(out);
  ASSERT_EQ(before.size(), 20u);  // generation 11 of the first run is not written
  // After the menu's answer 1 the seed prompt at once.
  const Rows seed = seedPromptRows();
  for (std::size_t i = 0; i < seed.size(); ++i)
    EXPECT_EQ(out[menuAfter(out, 10) + i], blanks(seed[i])) << i;
  // The second run draws on: its first generation differs from the first run's.
  EXPECT_EQ(generationOf(out[before[10]]), 1);
  EXPECT_NE(out[before[10]], out[before[0]]);
}

TEST(Dialogue, FitnessChangeActsFromTheNextGeneration) {
  // Fitness 1, 1, 1 at first: no deaths. The change at the menu before
  // generation 21's report leaves that report without deaths.
  ProgramRun run =
      runProgram(input({"0290196", "0.5000 1000 1.0000 1.0000 1.0000 0.0000", "", "4", "3",
                        " 0.0000 0.0000 0.0000", "3", " 1.0000  .5000  .5000", "4", "-1"}));
  Lines out = splitLines(run.output);
  std::vector<std::size_t> before = reportLines(out);
  ASSERT_EQ(before.size(), 30u);
  auto deaths = [&](int g) {
    return std::stoi(afterField(out[reportOf(out, g) + 1], AfterColumn::deaths));
  };
  for (int g = 1; g <= 21; ++g) EXPECT_EQ(deaths(g), 0) << g;
  for (int g = 22; g <= 30; ++g) EXPECT_GT(deaths(g), 0) << g;
  // Between the reports of 20 and 21: the prompt, the fitness prompt, the
  // illegal-input message for a largest fitness of 0, the prompt again, the
  // fitness prompt, the prompt.
  Transcript t;
  t.add(menuPromptRows()).add(newFitnessPromptRows()).add(illegalInputRows(8));
  t.add(menuPromptRows()).add(newFitnessPromptRows()).add(menuPromptRows());
  std::vector<std::string> between(out.begin() + before[19] + 2, out.begin() + before[20]);
  EXPECT_EQ(visible(t.bytes(false)), visible([&] {
              std::string s;
              for (std::size_t i = 0; i < between.size(); ++i) s += (i ? "\r\n" : "") + between[i];
              return s;
            }()));
}

}  // namespace
