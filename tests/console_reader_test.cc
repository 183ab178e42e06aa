// The fixed-column reader: columns, field texts, line ends and failures.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "console/console.h"
#include "console/messages.h"
#include "support/console_capture.h"
#include "support/text.h"

namespace {

// Lines of input go through a captured console to readLine, and the values, line ends and failure
// reports that come out are compared with the expected ones. readOne returns the field slots of a
// single line, and asNumbers picks the numbers out of them by walking the layout, so both need the
// same layout. The tests of line ends and long lines call readLine repeatedly on one console
// instead, because what one call consumes decides where the next one starts.
struct ReadCase {
  const char* line;
  const InputLayout* layout;
  std::vector<double> values;
};

// Eight slots are enough for the widest layout used here, the count data line with its eight
// numbers. A shorter layout leaves the later slots as they were constructed.
std::vector<FieldValue> readOne(std::string_view input, const InputLayout& layout) {
  CapturedConsole captured = captureConsole(input);
  std::vector<FieldValue> values(8);
  readLine(*captured.console, layout, values);
  closeCapture(captured);
  return values;
}

// The slots are packed: next moves on only at an Integer or Fixed element, so elements of other
// kinds have no slot. A layout without numbers, such as the wait line, gives an empty list.
std::vector<double> asNumbers(const InputLayout& layout, const std::vector<FieldValue>& values) {
  std::vector<double> numbers;
  std::size_t next = 0;
  for (const LayoutElement& e : layout.fields) {
    if (e.kind == ElementKind::Integer) numbers.push_back(values[next++].integer);
    if (e.kind == ElementKind::Fixed) numbers.push_back(values[next++].real);
  }
  return numbers;
}

TEST(ReadLine, WorkedExamplesAndEdgeCases) {
  using namespace inputLine;
  const Real implied110 = 0.011f, w1 = 0.9f, w2 = 0.8f;
  // Fields are cut by column and blanks inside them are dropped, as "0.5 1000 1 1 1 0" shows: q
  // takes ".5 10" and reads .510, N takes "00 1 " and reads 1, and the next field takes "1 1 0",
  // reads 110 and, having no point, is scaled by four decimals to 0.011. A comma ends a field
  // early, so "1,1,1" gives 0.0001 three times.
  const std::vector<ReadCase> cases = {
      {"0290196", &seed, {0, 290196}},
      {"290196", &seed, {2, 90196}},  // the mode digit forgotten
      {"0290196xyz", &seed, {0, 290196}},  // the rest of the line is ignored
      {"1#FFFFF", &seed, {1, 1048575}},
      {"0-99999", &seed, {0, -99999}},
      {"-", &seed, {0, 0}},  // a sign alone
      {"0.5000 1000 1.0000 1.0000 1.0000 0.0000", &frequencyData, {0, 0.5f, 1000, 1, 1, 1, 0}},
      {"0 5000 1000  10000   9000   8000      0", &frequencyData,
       {0, 0.5f, 1000, 1, w1, w2, 0}},
      {"  0100 0200 0100 1.0000 1.0000 1.0000 0.0000", &countData, {0, 100, 200, 100, 1, 1, 1, 0}},
      {"0.5 1000 1 1 1 0", &frequencyData, {0, 0.51f, 1, implied110, 0, 0, 0}},
      {"00.5000 1000 1.0000 1.0000 1.0000 0.0000", &frequencyData, {0, 0.5f, 100, 1, 1, 1, 0}},
      {"", &frequencyData, {0, 0, 0, 0, 0, 0, 0}},
      {"", &answer, {0}},
      {"-1", &answer, {-1}},
      {"100", &answer, {10}},
      {"- 1", &answer, {0}},
      {" 1.0000 1.0000 1.0000", &newFitness, {1, 1, 1}},
      {"1.0000 1.0000 1.0000", &newFitness, {1, 1, 1}},
      {"1,1,1", &newFitness, {0.0001f, 0.0001f, 0.0001f}},
      {"1.,1.,1.", &newFitness, {1, 1, 1}},
      {"1\t.5,,2", &newFitness, {1.5f, 0, 0.0002f}},  // the tab dropped, an empty field
      {"1 0 ", &countData, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"0 1 0 ", &countData, {0, 10, 0, 0, 0, 0, 0, 0}},  // " 1 0 " in I5 is 10
      {"1E-2   1.E-2  1.0-1", &newFitness, {0.000001f, 0.01f, 0.1f}},
      {"+.", &newFitness, {0, 0, 0}},
      {"anything at all 1.0O00", &waitLine, {}},
  };
  for (const ReadCase& c : cases) {
    // The added line feed makes "" an empty line that reads as zeros; without it the input would
    // be over and readLine would end the program.
    std::vector<double> got = asNumbers(*c.layout, readOne(std::string(c.line) + "\n", *c.layout));
    std::vector<double> want;
    for (double v : c.values) want.push_back(v);
    EXPECT_EQ(got, want) << '"' << c.line << "\" as the " << c.layout->name;
  }
}

TEST(ReadLine, EveryLineEndEndsOneLine) {
  // Each input holds the answers 5, 0 (an empty line) and 7.
  const char* inputs[] = {"5\n\n7\n", "5\r\n\r\n7\r\n", "5\r\r7\r", "5\n\r\n7", "5\r\n\n7"};
  for (const char* input : inputs) {
    CapturedConsole captured = captureConsole(input);
    std::vector<std::int32_t> answers;
    for (int i = 0; i < 3; ++i) {
      std::array<FieldValue, 1> v{};
      readLine(*captured.console, inputLine::answer, v);
      answers.push_back(v[0].integer);
    }
    EXPECT_EQ(answers, (std::vector<std::int32_t>{5, 0, 7})) << visible(input);
    std::array<FieldValue, 1> v{};
    // The fourth read must fail: a line end after the 7 opens no further empty line, and a 7
    // without one still counted as a line.
    EXPECT_THROW(readLine(*captured.console, inputLine::answer, v), ProgramExit)
        << visible(input);
    closeCapture(captured);
  }
}

TEST(ReadLine, LinesOfAnyLengthFromAFile) {
  std::string input = "0290196" + std::string(1 << 20, 'x') + "\n" + "12\n";
  CapturedConsole captured = captureConsole(input);
  std::array<FieldValue, 2> v{};
  readLine(*captured.console, inputLine::seed, v);
  EXPECT_EQ(v[1].integer, 290196);
  // Reading 12 here shows that the first call consumed its whole line, including the megabyte
  // beyond the last column.
  readLine(*captured.console, inputLine::answer, v);
  EXPECT_EQ(v[0].integer, 12);
  closeCapture(captured);
}

struct FailureCase {
  const char* input;
  const InputLayout* layout;
  const char* text;  // the report's last line
};

TEST(ReadLine, EveryFailureEndsTheProgramWithTheReport) {
  using namespace inputLine;
  // In "1.0000 .9 .8" the second field spans columns 8 to 14 and becomes ".9.8" once its blank is
  // dropped, a number with two points. The inputs carry their own line ends, so "" means that no
  // line is left, which fails even for the wait line without numbers.
  const FailureCase cases[] = {
      {"01-\n", &seed, "invalid integer"},
      {"3x\n", &answer, "invalid integer"},
      {".\n", &answer, "invalid integer"},
      {"1.0O00\n", &newFitness, "invalid real"},
      {"1.0000 .9 .8\n", &newFitness, "invalid real"},
      {"9E99\n", &newFitness, "real value out of range"},
      {"", &answer, "end of input"},
      {"", &waitLine, "end of input"},
  };
  for (const FailureCase& c : cases) {
    CapturedConsole captured = captureConsole(c.input);
    captured.console->out.openLine = true;
    std::array<FieldValue, 8> v{};
    // No expected status is -1, so a readLine that returns normally fails the check below.
    int status = -1;
    try {
      readLine(*captured.console, *c.layout, v);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 1) << c.input;
    std::string report = capturedError(captured);
    std::string want = "\r\nrun-time error ";
    EXPECT_EQ(report.substr(0, want.size()), want) << visible(report);
    EXPECT_NE(report.find(std::string("reading the ") + std::string(c.layout->name) +
                          " from stdin\r\n"),
              std::string::npos)
        << visible(report);
    // The 2 is the closing CR LF: for "end of input" the last 12 + 2 bytes are compared.
    EXPECT_EQ(report.substr(report.size() - std::string(c.text).size() - 2),
              std::string(c.text) + "\r\n")
        << visible(report);
    // Not at the terminal: no line break of the reader's own on the output.
    EXPECT_EQ(capturedOutput(captured), "");
    closeCapture(captured);
  }
}

}  // namespace
