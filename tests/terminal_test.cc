// The console at a terminal: a pseudo-terminal plays the user.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/dialogue_output.h"
#include "support/program.h"
#include "support/text.h"
#include "support/transcript.h"

namespace {

std::string joined(std::initializer_list<Rows> parts) {
  Transcript t;
  for (const Rows& rows : parts) t.add(rows);
  return t.bytes(false);
}

const char* dataLine = "0.5000 0010 1.0000 1.0000 1.0000 0.0000";

Rows report() {
  return initialReportRows("···10", "···.5000···.5000···.2500···.5000···.2500",
                           "··1.0000··1.0000··1.0000···.0000");
}

// Before each wait the prompt's last line is ended; after the user's Enter
// the next record starts on the fresh line with no line break of its own.
TEST(Terminal, LineBreakBeforeEachWaitAndNoneAfterTheUsersLine) {
  PtySession session = startUnderPty({}, true);
  std::string expected = joined({bannerRows(), seedPromptRows()}) + "\r\n";
  ASSERT_TRUE(waitFor(session, expected)) << visible(session.seen);
  EXPECT_EQ(visible(session.seen), visible(expected));

  type(session, "0000000\r");
  expected += "0000000\n" + joined({frequencyPromptRows()}) + "\r\n";
  ASSERT_TRUE(waitFor(session, "F\r\n")) << visible(session.seen);
  EXPECT_EQ(visible(session.seen), visible(expected));

  type(session, std::string(dataLine) + "\r");
  expected += std::string(dataLine) + "\n" + joined({report(), menuPromptRows()}) + "\r\n";
  ASSERT_TRUE(waitFor(session, "[3]?\r\n")) << visible(session.seen);
  EXPECT_EQ(visible(session.seen), visible(expected));

  // The stop message stands on the line after the exit answer.
  type(session, "-1\r");
  expected += "-1\nStop - Program terminated.\r\n";
  EXPECT_EQ(finish(session), 0);
  EXPECT_EQ(visible(session.seen), visible(expected));
}

TEST(Terminal, RedirectedDialogueHoldsTheSameLinesWithoutTheUsers) {
  PtySession session = startUnderPty({}, true);
  ASSERT_TRUE(waitFor(session, "counts\r\n"));
  type(session, "0000000\r");
  ASSERT_TRUE(waitFor(session, "F\r\n"));
  type(session, std::string(dataLine) + "\r");
  ASSERT_TRUE(waitFor(session, "[3]?\r\n"));
  type(session, "-1\r");
  ASSERT_EQ(finish(session), 0);
  std::string terminal = session.seen;
  for (std::string echo :
       {std::string("0000000\n"), std::string(dataLine) + "\n", std::string("-1\n")}) {
    std::size_t at = terminal.find(echo);
    ASSERT_NE(at, std::string::npos) << echo;
    terminal.erase(at, echo.size());
  }
  ProgramRun redirected = runProgram("0000000\n" + std::string(dataLine) + "\n-1\n");
  EXPECT_EQ(visible(terminal), visible(redirected.output));
}

// The output to a file, the input at the terminal (`varnix > session.txt`,
// `varnix | tee`): the plot's question and picture reach the terminal, which
// shows nothing else but the user's typing, and the file holds exactly the
// dialogue that the same lines typed from a file give.
TEST(Terminal, WithOutputToAFileThePlotIsShownOnTheTerminal) {
  const std::string folder = makeTemporaryDirectory();
  const std::string path = folder + "/session.txt";
  PtyOptions options;
  options.exactOutput = true;
  options.outputPath = path;
  PtySession session = startUnderPty(options);
  const std::string lines[] = {"0290196", "0.5000 0100 1.0000 0.9000 0.8000 0.0000", "", "2"};
  for (const std::string& line : lines) type(session, line + "\r");
  ASSERT_TRUE(waitFor(session, "\033[c")) << visible(session.seen);
  type(session, "\033[?62;22c");  // no sixel: the cell picture
  ASSERT_TRUE(waitFor(session, "\033[0m\033[24;1H", 5000, session.seen.find("\033[c")));
  type(session, "\r");
  ASSERT_TRUE(waitFor(session, "\033[?25h", 5000, session.seen.find("\033[24;1H")));
  type(session, "-1\r");
  ASSERT_EQ(finish(session), 0);

  std::string terminal = session.seen;
  EXPECT_NE(terminal.find("Generation"), std::string::npos);
  EXPECT_NE(terminal.find("\033[?25l\033[40m\033[H\033[2J"), std::string::npos);
  EXPECT_EQ(terminal.find("Enter a 7-digit"), std::string::npos);
  EXPECT_EQ(terminal.find("Stop"), std::string::npos);

  std::ifstream file(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(folder);
  ProgramRun fromFile = runProgram("0290196\n0.5000 0100 1.0000 0.9000 0.8000 0.0000\n\n2\n\n-1\n");
  ASSERT_EQ(fromFile.status, 0);
  EXPECT_EQ(visible(written), visible(fromFile.output));
  EXPECT_EQ(written.find('\033'), std::string::npos);
}

// A failed read: the report on standard error, then one more line break on
// the output for the line that was open when the read began.
TEST(Terminal, FailedReadsEndWithTheReportAndAnExtraLineBreak) {
  struct Case {
    std::string typed;
    std::string report;
  };
  // Code 26 is typed after the terminal's literal-next key (Ctrl-V), since
  // the terminal itself takes Ctrl-Z to suspend the program.
  const Case cases[] = {
      {"\x16\x1a\r", endOfInputReport("seed line")},
      {"12\x16\x1a\r", endOfInputReport("seed line")},
      {std::string(131, '0') + "\r",
       runtimeErrorReport("V1106", "seed line", "input line too long")},
      {"\x04", endOfInputReport("seed line")},
      {"0x\r",
       runtimeErrorReport("V1101", "seed line", R"(invalid integer in the seed (column 2): "x")")},
  };
  for (const Case& c : cases) {
    PtySession session = startUnderPty({}, true);
    ASSERT_TRUE(waitFor(session, "counts\r\n"));
    std::size_t waitEnd = session.seen.size();
    type(session, c.typed);
    EXPECT_EQ(finish(session), 1) << visible(c.typed);
    std::string after = session.seen.substr(waitEnd);
    std::string tail = c.report + "\r\n";
    ASSERT_GE(after.size(), tail.size()) << visible(after);
    EXPECT_EQ(visible(after.substr(after.size() - tail.size())), visible(tail)) << visible(c.typed);
  }
}

TEST(Terminal, A130CharacterLineStillFits) {
  PtySession session = startUnderPty({}, true);
  ASSERT_TRUE(waitFor(session, "counts\r\n"));
  std::size_t first = session.seen.size();
  type(session, "2" + std::string(129, ' ') + "\r");  // entry mode 2: the seed prompt again
  std::string again = std::string(129, ' ') + "\n" + joined({seedPromptRows()}) + "\r\n";
  ASSERT_TRUE(waitFor(session, again)) << visible(session.seen.substr(first));
  type(session, "\x04");
  EXPECT_EQ(finish(session), 1);
}

}  // namespace
