// The console's reader on the in-memory host: lines however the bytes
// arrive, and the failures of a terminal's input.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/messages.h"
#include "driver/in_process.h"
#include "host/streams.h"
#include "memory_host/memory_host.h"

namespace {

// What one run of the reader left behind. A status still at -1 means that all the lines asked for
// were read and the program did not end.
struct Reading {
  std::vector<std::int32_t> answers;  // the answer lines read, in order
  int status = -1;                    // the exit status when the reading ended the program
  std::string error;                  // what standard error shows
};

// Reads answer lines until `lines` are read or the program ends.
Reading readAnswers(const std::vector<TimedBytes>& input, bool terminal, int lines) {
  // The host is shared by all the tests, so it is reset before this run's input and terminal
  // settings go in.
  resetMemoryHost();
  MemoryHost& host = memoryHost();
  host.terminal[0] = host.terminal[1] = terminal;
  host.input = input;
  auto console = std::make_unique<Console>();
  openConsole(*console, standardInput, standardOutput, standardError);
  // An exit becomes a ProgramExit exception, so the test goes on and the answers read before it
  // are kept.
  console->out.exitProcess = throwProgramExit;
  Reading reading;
  try {
    for (int i = 0; i < lines; ++i) {
      // A fresh zeroed field for each line, so that no value is carried over from the line before.
      std::array<FieldValue, 1> v{};
      readLine(*console, inputLine::answer, v);
      reading.answers.push_back(v[0].integer);
    }
  } catch (const ProgramExit& exit) {
    reading.status = exit.status;
  }
  reading.error = host.output[2];
  return reading;
}

TEST(MemoryConsole, LinesHoweverTheBytesArrive) {
  struct Case {
    const char* what;
    std::vector<TimedBytes> input;
    bool terminal;
    std::vector<std::int32_t> answers;
  };
  // One character over the 130 that a terminal line may hold: "11" and 128 blanks make exactly 130
  // below. From a file the 131 blanks are read as 0, and the 3 after them is still a line of its
  // own.
  const std::string tooLong(131, ' ');
  // In the split CR LF the line feed arrives at time 5, apart from its CR. Taken as a line end of
  // its own, it would put an empty line between 4 and 5.
  const Case cases[] = {
      {"one piece", {{0, "1\n2\n"}}, false, {1, 2}},
      {"a line in pieces", {{0, "1"}, {5, "2\n"}, {9, "3\n"}}, true, {12, 3}},
      {"CR LF split between reads", {{0, "4\r"}, {5, "\n5\r\n"}}, false, {4, 5}},
      {"a lone CR ends a line", {{0, "6\r7\n"}}, false, {6, 7}},
      {"a last line without its end", {{0, "8\n9"}}, false, {8, 9}},
      {"130 characters on a terminal", {{0, "11" + std::string(128, ' ') + "\n"}}, true, {11}},
      {"longer lines from a file", {{0, tooLong + "\n3\n"}}, false, {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only as many lines are asked for as are expected, so input left over after them goes
    // unnoticed.
    Reading reading = readAnswers(c.input, c.terminal, static_cast<int>(c.answers.size()));
    EXPECT_EQ(reading.answers, c.answers);
    EXPECT_EQ(reading.status, -1) << reading.error;
  }
}

TEST(MemoryConsole, ATerminalLineThatCannotBeReadEndsTheProgram) {
  struct Case {
    const char* what;
    std::vector<TimedBytes> input;
    bool terminal;
    const char* report;
  };
  // The 1 typed before Ctrl-Z is not delivered as an answer: the line is lost with the end of
  // input.
  const Case cases[] = {
      {"nothing typed", {}, true,
       "\r\nrun-time error V1105: reading the answer line from stdin\r\nend of input\r\n"},
      {"a line too long", {{0, std::string(131, '1') + "\n"}}, true,
       "\r\nrun-time error V1106: reading the answer line from stdin\r\ninput line too long\r\n"},
      {"Ctrl-Z ends the input", {{0, "1\x1a\n"}}, true,
       "\r\nrun-time error V1105: reading the answer line from stdin\r\nend of input\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reading reading = readAnswers(c.input, c.terminal, 1);
    // The exit is thrown out of readLine, before its answer could be added.
    EXPECT_TRUE(reading.answers.empty());
    EXPECT_EQ(reading.status, 1);
    EXPECT_EQ(reading.error, c.report);
  }
}

}  // namespace
