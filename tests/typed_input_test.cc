// Bytes typed while the terminal was read byte by byte, handed to the reader.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/console.h"
#include "console/messages.h"
#include "display/terminal_answers.h"
#include "support/console_capture.h"
#include "support/text.h"

namespace {

TerminalKeys lineModes() {
  TerminalKeys keys{};
  keys.endOfFile = 4;  // Ctrl-D
  keys.erase = 0x7f;   // Backspace
  keys.kill = 0x15;    // Ctrl-U
  keys.endOfLine = noKey;
  return keys;
}

TEST(EditAsTerminal, EraseKillAndEndOfFileAsLineInputWouldHaveThem) {
  struct Case {
    std::string typed;
    std::string lines;
    bool endOfInput;
  };
  const Case cases[] = {
      {"42\n", "42\n", false},
      {"43\x7f" "2\n", "42\n", false},
      {"\x7f\x7f" "1\n", "1\n", false},       // erase stops at the line's start
      {"1\n9\x7f\x7f", "1\n", false},          // ... and never reaches the line before
      {"junk\x15" "7\n", "7\n", false},       // kill empties the line
      {"\x04", "", true},                      // end of file on an empty line
      {std::string(1, '\0'), "", true},        // the same pressed before the switch
      {"5\n\x04" "6\n", "5\n", true},          // nothing after it counts
      {"12\x04" "3\n", "123\n", false},        // inside a line it only hands the line over
      {"12\x04\x04", "12", true},              // then on the (now empty) line it ends
  };
  for (const Case& c : cases) {
    bool end = false;
    EXPECT_EQ(visible(editAsTerminal(c.typed, lineModes(), end)), visible(c.lines))
        << visible(c.typed);
    EXPECT_EQ(end, c.endOfInput) << visible(c.typed);
  }
}

TEST(ReturnTypedInput, ReturnedBytesFollowTheBufferedOnesAndMayEndTheInput) {
  CapturedConsole captured = captureConsole("1\n2\n");
  Console& console = *captured.console;
  std::array<FieldValue, 1> v{};
  readLine(console, inputLine::answer, v);  // reads "1\n2\n" into the buffer, takes 1
  EXPECT_EQ(v[0].integer, 1);
  returnTypedInput(console, "3\n", true);
  readLine(console, inputLine::answer, v);
  EXPECT_EQ(v[0].integer, 2);
  readLine(console, inputLine::answer, v);
  EXPECT_EQ(v[0].integer, 3);
  EXPECT_THROW(readLine(console, inputLine::answer, v), ProgramExit);
  EXPECT_NE(capturedError(captured).find("end of input"), std::string::npos);
  closeCapture(captured);
}

}  // namespace
