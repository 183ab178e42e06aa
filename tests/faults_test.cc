// Every way a dialogue can end badly: the input ends, holds bytes that are no
// text, or comes with other line ends; the output is refused; and at a
// terminal the terminal's modes are given back afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/dialogue_output.h"
#include "support/program.h"
#include "support/text.h"
#include "support/transcript.h"

namespace {

const std::string seedZero = "0000000";
const std::string tenLine = "0.5000 0010 1.0000 1.0000 1.0000 0.0000";
const std::string fragmentLine = "0.5000 1000 1.0000 0.9000 0.8000 0.0000";
const std::string menuText = menuLine();

// Under seed 0 the run of `tenLine` loses B in its first generation.

Transcript lossRun() {
  Transcript t;
  t.add(bannerRows()).add(seedPromptRows()).add(frequencyPromptRows()).add(seedZeroReport());
  t.add(menuPromptRows()).add(columnHeaderRows());
  t.add({"", "", "q·=··.0000:·loss·at·generation·····1"});
  return t;
}

// The input ends where the program waits for a line: the report names that
// line, status 1, and the output holds every message up to the prompt whole.
TEST(Faults, EndOfInputAtEveryPrompt) {
  struct Case {
    const char* prompt;
    std::vector<std::string> lines;  // typed before the input ends
    const char* line;                // the line the report names
    std::string output;              // all of it, or with `tailOnly` its end
    bool tailOnly;
  };
  Transcript seed, frequency, count, first;
  seed.add(bannerRows()).add(seedPromptRows());
  frequency.add(bannerRows()).add(seedPromptRows()).add(frequencyPromptRows());
  count.add(bannerRows()).add(seedPromptRows()).add(countPromptRows());
  first.add(bannerRows()).add(seedPromptRows()).add(frequencyPromptRows()).add(seedZeroReport());
  first.add(menuPromptRows());
  Transcript fitness;
  fitness.add(menuPromptRows()).add(newFitnessPromptRows());
  const std::string menuTail = "\r\n\r\n" + menuText;
  const Case cases[] = {
      {"seed", {}, "seed line", seed.bytes(false), false},
      {"frequency data", {"0290196"}, "frequency data line", frequency.bytes(false), false},
      {"count data", {"1290196"}, "count data line", count.bytes(false), false},
      {"first prompt", {seedZero, tenLine}, "answer line", first.bytes(false), false},
      // The menu before generation 11's report.
      {"menu", {"0290196", fragmentLine, ""}, "answer line", menuTail, true},
      {"new fitness",
       {"0290196", fragmentLine, "", "3"},
       "new-fitness line",
       "\r\n" + fitness.bytes(false),
       true},
      {"wait", {seedZero, tenLine, ""}, "wait line", lossRun().bytes(false), false},
  };
  for (const Case& c : cases) {
    ProgramRun run = runProgram(inputLines(c.lines));
    EXPECT_EQ(run.status, 1) << c.prompt;
    EXPECT_EQ(visible(run.error), visible(endOfInputReport(c.line))) << c.prompt;
    if (c.tailOnly) {
      EXPECT_TRUE(endsWith(run.output, c.output)) << c.prompt << '\n' << visible(run.output);
    } else {
      EXPECT_EQ(visible(run.output), visible(c.output)) << c.prompt;
    }
  }
}

// The plot waits for the line that closes it, at the end of an absorbed run
// and from the menu; what the plot shows is its own business, but nothing of
// the dialogue follows it.
TEST(Faults, EndOfInputWhileThePlotIsShown) {
  struct Case {
    const char* from;
    std::vector<std::string> lines;
    std::string before;  // the output ends after this, save for the plot
  };
  const Case cases[] = {
      {"end of the run", {seedZero, tenLine, "", ""}, lossRun().bytes(false)},
      {"menu", {"0290196", fragmentLine, "", "2"}, "\r\n\r\n" + menuText},
  };
  for (const Case& c : cases) {
    ProgramRun run = runProgram(inputLines(c.lines));
    EXPECT_EQ(run.status, 1) << c.from;
    EXPECT_EQ(visible(run.error), visible(endOfInputReport("wait line"))) << c.from;
    std::size_t at = run.output.rfind(c.before);
    ASSERT_NE(at, std::string::npos) << c.from << '\n' << visible(run.output);
    EXPECT_EQ(run.output.find(menuText, at + c.before.size()), std::string::npos) << c.from;
    EXPECT_EQ(run.output.find("Enter", at + c.before.size()), std::string::npos) << c.from;
  }
}

// Bytes that are no text, other line ends and very long lines: where they lie
// outside every field the dialogue is the one of the plain lines; inside a
// field they fail as that field's kind.
TEST(Faults, BytesThatAreNoTextAndOtherLineEnds) {
  const std::vector<std::string> plain = {seedZero, tenLine, "", "", "", seedZero, tenLine, "-1"};
  const std::string expected = runProgram(inputLines(plain)).output;
  ASSERT_EQ(visible(expected), visible(lossRun()
                                           .add(seedPromptRows())
                                           .add(frequencyPromptRows())
                                           .add(seedZeroReport())
                                           .add(menuPromptRows())
                                           .bytes()));

  const std::string megabyte(1 << 20, 'x');
  auto with = [&](std::vector<std::string> lines, std::size_t k, const std::string& tail) {
    lines[k] += tail;
    return lines;
  };
  struct Case {
    const char* name;
    std::string input;
  };
  std::vector<Case> same = {
      {"CR LF line ends", inputLines(plain, "\r\n")},
      {"CR line ends", inputLines(plain, "\r")},
      {"no line end after the last line",
       inputLines(plain).substr(0, inputLines(plain).size() - 1)},
      {"NUL bytes after the fields",
       inputLines(with(with(plain, 0, std::string("\0\0x", 3)), 1, std::string(1, '\0')))},
      {"NUL bytes in the wait lines",
       inputLines(with(with(plain, 3, std::string("\0", 1)), 4, std::string("\0\0", 2)))},
      {"invalid UTF-8 after the fields",
       inputLines(with(with(plain, 1, "\xff\xfe\xc3"), 7, "\x80\xbf"))},
      {"invalid UTF-8 in the wait lines",
       inputLines(with(with(plain, 3, "\xc3\x28"), 4, "\xed\xa0"))},
      {"a 1 MB seed line", inputLines(with(plain, 0, megabyte))},
      {"a 1 MB wait line", inputLines(with(plain, 3, megabyte))},
      {"a 1 MB data line of blanks", inputLines(with(plain, 1, std::string(1 << 20, ' ')))},
  };
  // A CR LF whose two bytes arrive in different reads of the input must still
  // end one line, not two: a carriage return at every position near 8 KiB.
  for (std::size_t length = 8180; length <= 8200; ++length) {
    std::vector<std::string> lines = with(plain, 0, std::string(length - seedZero.size(), 'y'));
    same.push_back({"a CR LF near 8 KiB", inputLines(lines, "\r\n")});
  }
  for (const Case& c : same) {
    ProgramRun run = runProgram(c.input);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.error, "") << c.name;
    EXPECT_TRUE(run.output == expected) << c.name << '\n' << visible(run.output.substr(0, 4000));
  }

  struct Failing {
    const char* name;
    std::string input;
    std::string report;
  };
  const Failing failing[] = {
      {"NUL in the seed field",
       std::string("0\0"
                   "00000\n",
                   8),
       runtimeErrorReport("V1101", "seed line",
                          R"(invalid integer in the seed (columns 2-7): "\x0000000")")},
      {"invalid UTF-8 in the seed field",
       "\xc3\xa9"
       "000000\n",
       runtimeErrorReport("V1101", "seed line",
                          R"(invalid integer in the 1st digit of the seed (column 1): "\xC3")")},
      {"NUL in a fixed-point field",
       seedZero + "\n" +
           std::string("0.5\0"
                       "00 0010\n",
                       12),
       runtimeErrorReport("V1103", "frequency data line",
                          R"(invalid real in q (columns 2-6): ".5\x0000")")},
      {"invalid UTF-8 in an answer", inputLines({seedZero, tenLine}) + "\xff\n",
       runtimeErrorReport("V1101", "answer line",
                          R"(invalid integer in the answer (column 1): "\xFF")")},
  };
  for (const Failing& c : failing) {
    ProgramRun run = runProgram(c.input);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(visible(run.error), visible(c.report)) << c.name;
  }
}

// Standard input that cannot be read at all ends like an input that is over.
TEST(Faults, StandardInputClosed) {
  RunOptions options;
  options.closeInput = true;
  ProgramRun run = runProgram("", options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(visible(run.error), visible(endOfInputReport("seed line")));
  Transcript t;
  t.add(bannerRows()).add(seedPromptRows());
  EXPECT_EQ(visible(run.output), visible(t.bytes(false)));
}

// Standard input that does not block, as a terminal or pipe may be left by
// another program: a read that finds no line yet waits for one.
TEST(Faults, NonBlockingInputWaitsForTheLine) {
  RunOptions options;
  options.inputPauseMs = 300;
  const std::vector<std::string> lines = {seedZero, tenLine, "-1"};
  ProgramRun run = runProgram(inputLines(lines), options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.error, "");
  Transcript t;
  t.add(bannerRows()).add(seedPromptRows()).add(frequencyPromptRows()).add(seedZeroReport());
  t.add(menuPromptRows());
  EXPECT_EQ(visible(run.output), visible(t.bytes()));
}

// Output refused in the middle of a long run: by a file that may grow no
// further (the program starts with SIGXFSZ at its default action, which would
// kill it) and by a pipe whose reader has gone (SIGPIPE likewise). The run
// ends with the report and status 1, and what did reach the output is the
// start of the output of a run that was not refused, with nothing after it.
TEST(Faults, OutputRefusedInTheMiddleOfARun) {
  // Without selection, B in 10000 individuals is neither fixed nor lost in
  // 1000 generations; every menu goes on.
  std::vector<std::string> lines = {"0290196", "0.5000 9999 1.0000 1.0000 1.0000 0.0000", ""};
  for (int k = 0; k < 99; ++k) lines.push_back("4");
  for (const std::string& more : {seedZero, tenLine, std::string("-1")}) lines.push_back(more);
  const std::string input = inputLines(lines);
  const ProgramRun whole = runProgram(input);
  ASSERT_EQ(whole.status, 0);
  // 1000 generation reports: more than a pipe holds (64 KiB) after the last
  // read of a reader that goes away below.
  ASSERT_GT(whole.output.size(), 100000u);

  for (long limit : {4096L, 50000L}) {
    std::string path = makeTemporaryDirectory() + "/output";
    RunOptions options;
    options.outputPath = path;
    options.fileSizeLimit = limit;
    ProgramRun run = runProgram(input, options);
    EXPECT_EQ(run.status, 1) << "file size limit " << limit;
    EXPECT_EQ(visible(run.error), visible(outputRefusedReport("File too large"))) << limit;
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string output;
    char buffer[65536];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) output.append(buffer, n);
    std::fclose(file);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    EXPECT_EQ(output.size(), static_cast<std::size_t>(limit));
    EXPECT_TRUE(output == whole.output.substr(0, output.size())) << limit;
  }

  for (long upTo : {0L, 3000L, 30000L}) {
    RunOptions options;
    options.readOutputUpTo = upTo;
    ProgramRun run = runProgram(input, options);
    EXPECT_EQ(run.status, 1) << "reader gone after " << upTo;
    EXPECT_EQ(visible(run.error), visible(outputRefusedReport("Broken pipe"))) << upTo;
    EXPECT_EQ(run.output.size(), static_cast<std::size_t>(upTo));
    EXPECT_TRUE(run.output == whole.output.substr(0, run.output.size())) << upTo;
  }
}

// At a terminal every ending gives the terminal back with the modes it had
// before the program started.
TEST(Faults, TerminalModesGivenBackAfterEveryEnding) {
  struct Step {
    const char* waitFor;  // the end of the prompt to wait for; null: type ahead
    std::string typed;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int status;
    const char* outputPath;  // standard output elsewhere, input at the terminal
    bool closeOutput = false;
  };
  const char* seedPrompt = "counts\r\n";
  const char* dataPrompt = "     F\r\n";
  const char* menuPrompt = "[3]?\r\n";
  const char* lossMessage = "generation     1\r\n";
  const Step seed{seedPrompt, seedZero + "\r"}, data{dataPrompt, tenLine + "\r"};
  // The fragment run under reports up to the menu before generation 11.
  const std::vector<Step> toMenu = {
      {seedPrompt, "0290196\r"}, {dataPrompt, fragmentLine + "\r"}, {menuPrompt, "\r"}};
  auto then = [](std::vector<Step> steps, std::initializer_list<Step> more) {
    steps.insert(steps.end(), more);
    return steps;
  };
  const Case cases[] = {
      {"exit", {seed, data, {menuPrompt, "-1\r"}}, 0, nullptr},
      {"end of input at the seed", {{seedPrompt, "\x04"}}, 1, nullptr},
      {"end of input at the frequency data", {seed, {dataPrompt, "\x04"}}, 1, nullptr},
      {"end of input at the count data",
       {{seedPrompt, "1290196\r"}, {"     F\r\n", "\x04"}},
       1,
       nullptr},
      {"end of input at the first prompt", {seed, data, {menuPrompt, "\x04"}}, 1, nullptr},
      {"end of input at the menu", then(toMenu, {{menuPrompt, "\x04"}}), 1, nullptr},
      {"end of input at the new fitness", then(toMenu, {{menuPrompt, "3\r"}, {"W2\r\n", "\x04"}}),
       1, nullptr},
      {"end of input at the wait",
       {seed, data, {menuPrompt, "\r"}, {lossMessage, "\x04"}},
       1,
       nullptr},
      {"end of input at the plot",
       {seed, data, {menuPrompt, "\r"}, {lossMessage, "\r"}, {nullptr, "\x04"}},
       1,
       nullptr},
      {"end of input at the plot from the menu",
       then(toMenu, {{menuPrompt, "2\r"}, {nullptr, "\x04"}}), 1, nullptr},
      {"code 26 before Enter", {{seedPrompt, "12\x16\x1a\r"}}, 1, nullptr},
      {"a line too long", {{seedPrompt, std::string(131, '0') + "\r"}}, 1, nullptr},
      {"an invalid integer", {{seedPrompt, "0x\r"}}, 1, nullptr},
      // NUL typed as Ctrl-@, and bytes that are no UTF-8, after the fields.
      {"bytes that are no text",
       {{seedPrompt, std::string("0000000\0\xff\xc3\r", 11)}, {dataPrompt, "\x04"}},
       1,
       nullptr},
      {"output refused", {}, 1, "/dev/full"},
      {"output closed", {}, 1, nullptr, true},
  };
  for (const Case& c : cases) {
    PtySession session =
        startUnderPty({}, true, c.outputPath != nullptr ? c.outputPath : "", c.closeOutput);
    for (const Step& step : c.steps) {
      if (step.waitFor != nullptr) {
        ASSERT_TRUE(waitFor(session, step.waitFor)) << c.name << '\n' << visible(session.seen);
        session.seen.clear();  // the next wait looks only at what follows
      }
      type(session, step.typed);
    }
    int status = finish(session);
    EXPECT_EQ(status, c.status) << c.name << '\n' << visible(session.seen);
    if (c.status == 1) {  // standard error is the terminal
      EXPECT_NE(session.seen.find("run-time error V1"), std::string::npos) << c.name;
    }
    EXPECT_TRUE(sameModes(session.modesAtStart, session.modesAtEnd)) << c.name;
  }
}

}  // namespace
