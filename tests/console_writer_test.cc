// Every message of the catalogue, written byte for byte; '·' marks a blank.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/messages.h"
#include "support/console_capture.h"
#include "support/text.h"
#include "support/transcript.h"

namespace {

// Messages are written to a captured console and the bytes that arrive are compared with expected
// text. The function written does this for one message, and its openLine argument sets the state
// that decides whether the first record begins with CR LF or stands at the cursor. Catalogue texts
// are kept as rows, which expectedAfterOpenLine turns into bytes for the open state, so they match
// only output written with openLine true. The line-control tests spell out their bytes, since
// there the breaks themselves are the subject.
struct MessageCase {
  const char* name;
  Layout layout;
  std::vector<FieldValue> values;
  Rows rows;  // the console lines; each begins after a line break
};

// The break goes before each row, not after it, so the text ends without one, just as a message
// leaves its last line open. The rows {"", "a"} become CR LF CR LF a.
std::string expectedAfterOpenLine(const Rows& rows) {
  std::string text;
  for (const std::string& row : rows) text += "\r\n" + blanks(row);
  return text;
}

std::string written(Layout layout, const std::vector<FieldValue>& values, bool openLine) {
  CapturedConsole captured = captureConsole();
  // This has to be set before writeMessage, which looks at it when the first record starts.
  captured.console->out.openLine = openLine;
  writeMessage(*captured.console, layout, values);
  std::string text = capturedOutput(captured);
  closeCapture(captured);
  return text;
}

std::vector<FieldValue> reals(std::initializer_list<Real> list) {
  std::vector<FieldValue> values;
  for (Real r : list) values.push_back(realValue(r));
  return values;
}

// With a line open, every record of a message starts with CR LF; so each
// row below is one record, empty rows included.
TEST(MessageCatalogue, EveryMessageByteForByte) {
  // Values are taken in field order across the records: of the thirteen in the generation report,
  // six fill the first row and seven the second. Its numbers fit together: 231 + 512 + 257 = 1000
  // before, 231 + 467 + 208 = 906 after, the missing 94 stand in the next column, and (231 + 467 /
  // 2) / 906 gives .5127. Reals below 1 are printed without a leading zero.
  const std::vector<MessageCase> cases = {
      {"banner", message::banner, {}, bannerRows()},
      {"seed prompt", message::seedPrompt, {}, seedPromptRows()},
      {"frequency data prompt", message::frequencyPrompt, {}, frequencyPromptRows()},
      {"count data prompt", message::countPrompt, {}, countPromptRows()},
      {"illegal input", message::illegalInput, {integerValue(7)},
       illegalInputRows(7)},
      {"initial heading", message::initialHeading, {integerValue(1000)},
       {"", "",
        "····Initial·conditions:·····N·=··1000",
        "········f[A]····f[B]···f[AA]···f[AB]···f[BB]·······F"}},
      {"initial table", message::initialTable,
       reals({0.5f, 0.5f, 0.25f, 0.5f, 0.25f, 1.0f, 0.9f, 0.8f, 0.0f}),
       {"·······.5000···.5000···.2500···.5000···.2500",
        "···········W·=········1.0000···.9000···.8000···.0000",
        ""}},
      {"menu prompt", message::menuPrompt, {}, menuPromptRows()},
      {"column header", message::columnHeader, {}, columnHeaderRows()},
      {"generation report", message::generationReport,
       {integerValue(1), realValue(0.4870f), realValue(0.5130f), integerValue(231),
        integerValue(512), integerValue(257), realValue(0.5127f), realValue(0.4873f),
        integerValue(231), integerValue(467), integerValue(208), integerValue(94),
        realValue(0.0130f)},
       {"before····1···.4870···.5130·····231·····512·····257",
        "after·········.5127···.4873·····231·····467·····208······94···.0130"}},
      {"new-fitness prompt", message::newFitnessPrompt, {}, newFitnessPromptRows()},
      {"fixation", message::fixation, {realValue(1.0f), integerValue(37)},
       {"", "", "q·=·1.0000:·fixation·at·generation····37"}},
      {"loss", message::loss, {realValue(0.0f), integerValue(5)},
       {"", "", "q·=··.0000:·loss·at·generation·····5"}},
      {"extinction", message::extinction, {integerValue(12)},
       {"", "", "population·extinct·at·generation····12"}},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(visible(written(c.layout, c.values, true)), visible(expectedAfterOpenLine(c.rows)))
        << c.name;
  }
}

TEST(MessageCatalogue, TrajectoryListingHasTenValuesToALine) {
  auto listing = [](int count) {
    std::vector<FieldValue> values;
    // Dividing by 100 gives each value a distinct text, .0100, .0200 and so on, so a lost or
    // repeated value shows up.
    for (int k = 1; k <= count; ++k) values.push_back(realValue(static_cast<Real>(k) / 100));
    return written(message::trajectoryListing, values, true);
  };
  EXPECT_EQ(visible(listing(0)), visible("\r\n"));  // one empty line
  const char* ten = "······.0100··.0200··.0300··.0400··.0500··.0600··.0700··.0800··.0900··.1000";
  // Ten values fill the line exactly and no empty line follows, because a new record begins only
  // when an eleventh value exists. With 25 values the rows hold 10, 10 and 5.
  EXPECT_EQ(visible(listing(10)), visible(expectedAfterOpenLine({ten})));
  EXPECT_EQ(visible(listing(25)),
            visible(expectedAfterOpenLine(
                {ten,
                 "······.1100··.1200··.1300··.1400··.1500··.1600··.1700··.1800··.1900··.2000",
                 "······.2100··.2200··.2300··.2400··.2500"})));
}

TEST(LineControl, FirstRecordOfTheProgramStandsWhereTheCursorIs) {
  // Nothing is open at program start: the banner's first empty line is the
  // cursor's line, so 13 line breaks for 14 records, the last line left open.
  std::string text = written(message::banner, {}, false);
  // Four breaks and then a fifth followed by blanks put the first text on the sixth line, after
  // five empty records.
  EXPECT_EQ(text.substr(0, 8), "\r\n\r\n\r\n\r\n");
  EXPECT_EQ(text.substr(8, 6), "\r\n    ");
  std::size_t breaks = 0;
  // The search resumes two bytes on, past the CR LF just found, so each break is counted once.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++breaks;
  EXPECT_EQ(breaks, 13u);
  // The last three breaks open records 12, 13 and 14, which are all empty.
  EXPECT_EQ(text.substr(text.size() - 6), "\r\n\r\n\r\n");
}

TEST(LineControl, ControlCharactersBlanksAndTheEndOfAMessage) {
  struct Case {
    const char* name;
    std::vector<LayoutElement> layout;
    std::vector<FieldValue> values;
    const char* bytes;  // after a line that is open
  };
  // The first character of a record is its control and is not printed, so " a" comes out as "a".
  // It may come from a skip: three blanks and a field of width 2 holding 42 make five characters,
  // of which the first is used up and "  42" remains. Text in front of a field without a value is
  // still written, hence " after" but not " never".
  const std::vector<Case> cases = {
      {"pending blanks are dropped at a break and at the end",
       {literal(" a"), skip(3), recordBreak(), literal(" b"), skip(2)}, {}, "\r\na\r\nb"},
      {"an empty record is one empty line", {recordBreak()}, {}, "\r\n\r\n"},
      {"a message ends at the first field without a value",
       {literal(" x="), integerField(3), literal(" after"), integerField(2), literal(" never")},
       {integerValue(5)}, "\r\nx=  5 after"},
      {"skips before a field reach the record", {skip(3), integerField(2)}, {integerValue(42)},
       "\r\n  42"},
      {"control 0 leaves an empty line", {literal("0zero")}, {}, "\r\n\r\nzero"},
      {"control 1 starts a new page", {literal("1page")}, {}, "\r\n\f\b \rpage"},
      {"control + overwrites the line", {literal("+over")}, {}, "\rover"},
      {"any other control acts as a blank", {literal("xother")}, {}, "\r\nother"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(visible(written(Layout{c.layout}, c.values, true)), visible(c.bytes)) << c.name;
  }
}

TEST(StopProgram, EndsTheOpenLineThenStopsWithStatusZero) {
  // Both states are needed: an open line gets a CR LF before the stop text, while a closed one
  // must not gain an empty line.
  for (bool open : {true, false}) {
    CapturedConsole captured = captureConsole();
    captured.console->out.openLine = open;
    // stopProgram leaves by throwing ProgramExit, so -1 would remain if it returned, and could not
    // pass for the expected 0.
    int status = -1;
    try {
      stopProgram(*captured.console);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(capturedOutput(captured),
              std::string(open ? "\r\n" : "") + "Stop - Program terminated.\r\n");
    closeCapture(captured);
  }
}

}  // namespace
