// A plot shown in a real terminal: the test plays the terminal on the master
// side of a pseudo-terminal, the plot runs in a child process on its slave.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/messages.h"
#include "display/screen_display.h"
#include "graphics/screen.h"
#include "picture/cell_picture.h"
#include "picture/reduced_picture.h"
#include "support/console_capture.h"
#include "support/graphics_scene.h"
#include "support/kitty_stream.h"
#include "support/pty_child.h"
#include "support/sixel_decoder.h"
#include "support/terminal_plot.h"
#include "support/text.h"

namespace {

// The scene as a sixel picture of `width` x `height` shows it: reduced with
// its texts at their own size, or enlarged by a whole factor.
IndexedPicture expectedScene(int width, int height) {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  drawTestScene(*screen);
  if (width > screenWidth)
    return enlargePicture(reducePicture(*screen, screenWidth, screenHeight, true),
                          width / screenWidth);
  return reduceKeepingTexts(*screen, width, height);
}

struct SixelCase {
  const char* what;
  PtyWindow window;
  std::string_view answer;
  int width, height;
  bool cursorShownBefore;
};

const SixelCase sixelCases[] = {
    {"full size", {}, "\033[?62;4;22c", 640, 480, true},
    // 312 pixels in 24 rows leave 299 under a row of 13: 49 bands of 6 rows,
    // 294 high and 294·4/3 = 392 wide.
    {"window told by the system", {24, 80, 480, 312}, "\033[?62;4c", 392, 294, true},
    {"window told by the terminal", {}, "\033[4;312;480t\033[?62;4c", 392, 294, true},
    {"cursor hidden before", {}, "\033[?25;2$y\033[?63;1;4c", 640, 480, false},
    // A window that holds the screen twice each way (1000 less a row of 25
    // leaves 972): every pixel a block of 2 x 2.
    {"window of twice the screen", {40, 80, 1300, 1000}, "\033[?62;4c", 1280, 960, true},
    // A very large window: at most four times the screen. A cell of more
    // than 1000 pixels is a wrong answer: the full size.
    {"window of 65535 pixels", {100, 200, 65535, 65535}, "\033[?62;4c", 2560, 1920, true},
    {"told 999999 pixels", {}, "\033[4;999999;999999t\033[?62;4c", 640, 480, true},
};

TEST(TerminalPlot, SixelWhenTheDeviceAttributesInclude4) {
  for (const SixelCase& c : sixelCases) {
    SCOPED_TRACE(c.what);
    ChildOnPty child = startChildOnPty(plotOnTerminal, c.window);
    ASSERT_TRUE(waitFor(child.session, question));
    type(child.session, c.answer);
    ASSERT_TRUE(waitFor(child.session, sixelEnd, 5000, child.session.seen.find(question)));
    // While the picture is shown the closing line is read whole and not echoed.
    termios during = terminalModes(child);
    EXPECT_EQ(during.c_lflag & ECHO, 0u);
    EXPECT_NE(during.c_lflag & ICANON, 0u);
    type(child.session, "\r");
    Ending ending = endChild(child);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.report, "mode set, line []");

    DecodedSixel decoded = decodeSixel(sixelOf(ending.shown));
    ASSERT_EQ(decoded.error, "");
    IndexedPicture expected = expectedScene(c.width, c.height);
    ASSERT_EQ(decoded.width, c.width);
    ASSERT_EQ(decoded.height, c.height);
    EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), decoded.pixels.begin()));
    // The answer never shows, and the terminal is given back as it was.
    std::string answerText(c.answer.substr(2));
    EXPECT_EQ(ending.shown.find(answerText), std::string::npos)
        << visible(ending.shown.substr(0, 80));
    std::string tail = afterSixel(ending.shown);
    EXPECT_EQ(tail, c.cursorShownBefore ? givenBack : givenBack.substr(0, givenBack.size() - 6))
        << visible(tail);
    EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
    closeChild(child);
  }
}

// xterm's windows when they are not a whole number of cells (maximised or
// tiled): cells of 11 x 22 pixels between borders of 2, the pixels left
// below the last row and beside the last column, all counted in the
// window's pixels that the system tells. xterm answers the largest sixel
// picture with the window less its borders, and where its window operations
// are allowed the window's cells in pixels (CSI 14 t) and a cell (CSI 16 t).
// Either way the picture ends above the last row: at 640 x 480, 21 rows,
// the last row begins 20 x 22 = 440 pixels below the first, so the picture
// is 438 high in bands of 6 (584 x 438), not the 456 that 480 pixels shared
// evenly among the rows would give, which reaches into the last row and
// scrolls the window.
TEST(TerminalPlot, XtermWindowsThatCellsDoNotDivideKeepThePictureAboveTheLastRow) {
  struct Size {
    int pixelWidth, pixelHeight;
    int width, height;  // of the picture
  };
  const Size sizes[] = {{640, 480, 584, 438}, {320, 240, 264, 198}, {340, 260, 288, 216},
                        {400, 300, 352, 264}, {440, 330, 376, 282}, {520, 390, 464, 348},
                        {560, 420, 496, 372}};
  const std::string attributes = "\033[?63;1;2;4;6;9;15;16;22;28c";
  for (const Size& size : sizes)
    for (bool windowOps : {true, false}) {
      const int rows = (size.pixelHeight - 4) / 22, columns = (size.pixelWidth - 4) / 11;
      SCOPED_TRACE(std::to_string(size.pixelWidth) + " x " + std::to_string(size.pixelHeight) +
                   (windowOps ? ", window operations allowed" : ", window operations off"));
      const std::string cells = std::to_string(rows * 22) + ";" + std::to_string(columns * 11);
      std::string answer = "\033[?2;0;" + std::to_string(size.pixelWidth - 4) + ";" +
                           std::to_string(size.pixelHeight - 4) + "S" + attributes;
      if (windowOps) answer = "\033[4;" + cells + "t\033[6;22;11t" + answer;
      ChildOnPty child = startChildOnPty(
          plotOnTerminal, {static_cast<unsigned short>(rows), static_cast<unsigned short>(columns),
                           static_cast<unsigned short>(size.pixelWidth),
                           static_cast<unsigned short>(size.pixelHeight)});
      ASSERT_TRUE(waitFor(child.session, question));
      type(child.session, answer);
      ASSERT_TRUE(waitFor(child.session, sixelEnd, 5000, child.session.seen.find(question)));
      type(child.session, "\r");
      Ending ending = endChild(child);
      EXPECT_EQ(ending.report, "mode set, line []");
      DecodedSixel decoded = decodeSixel(sixelOf(ending.shown));
      ASSERT_EQ(decoded.error, "");
      EXPECT_LE(decoded.height, (rows - 1) * 22);  // above the last row's top
      ASSERT_EQ(decoded.width, size.width);
      ASSERT_EQ(decoded.height, size.height);
      IndexedPicture expected = expectedScene(size.width, size.height);
      EXPECT_TRUE(
          std::equal(expected.pixels.begin(), expected.pixels.end(), decoded.pixels.begin()));
      EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
      closeChild(child);
    }
}

// A window with no room for the smallest picture worth showing, a tenth of
// the screen (64 x 48) above its last row, is sent no picture in pixels but
// what the cells can show, or the line that says the window is too small.
TEST(TerminalPlot, RoomsBelowATenthShowTheCellsOrTheTooSmallLine) {
  struct Case {
    const char* what;
    PtyWindow window;
    std::string_view answer;
    bool cells;  // the cells' picture; otherwise the too-small line
  };
  const std::string_view sixel = "\033[?62;4c", kitty = "\033_Gi=31;OK\033\\\033[?62c";
  // The line's start, which a window of 6 columns still shows.
  const std::string_view tooSmall = std::string_view(tooSmallForThePicture).substr(0, 5);
  const Case cases[] = {
      {"sixel, 80 x 3 cells at 800 x 60", {3, 80, 800, 60}, sixel, false},
      {"kitty, 80 x 3 cells at 800 x 60", {3, 80, 800, 60}, kitty, false},
      {"sixel, 7 x 2 cells at 63 x 47", {2, 7, 63, 47}, sixel, false},
      {"kitty, 6 x 2 cells at 60 x 45", {2, 6, 60, 45}, kitty, false},
      {"sixel, 40 x 30 pixels", {24, 80, 40, 30}, sixel, true},
      {"kitty, 70 x 40 pixels", {24, 80, 70, 40}, kitty, true},
      {"sixel, 1000 x 40 pixels", {24, 80, 1000, 40}, sixel, true},
      {"sixel, a window one pixel wide", {24, 80, 1, 480}, sixel, true},
      {"sixel, a window of one row", {1, 80, 640, 480}, sixel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOnPty child = startChildOnPty(plotOnTerminal, c.window);
    ASSERT_TRUE(waitFor(child.session, question));
    type(child.session, c.answer);
    const std::size_t asked = child.session.seen.find(question);
    ASSERT_TRUE(waitFor(child.session, c.cells ? "\033[24;1H" : tooSmall, 5000, asked));
    type(child.session, "\r");
    Ending ending = endChild(child);
    EXPECT_EQ(ending.report, "mode set, line []");
    const std::string shown = ending.shown.substr(asked);
    EXPECT_EQ(shown.find("\033P"), std::string::npos);                // no sixel picture
    EXPECT_EQ(shown.find("\033_Ga=T"), std::string::npos);            // no kitty picture
    EXPECT_EQ(shown.find("\xE2\xA0") != std::string::npos, c.cells);  // braille dots
    EXPECT_EQ(shown.find(tooSmall) != std::string::npos, !c.cells);
    EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
    closeChild(child);
  }
}

TEST(TerminalPlot, CellsWhenTheAnswerLacks4OrNeverComes) {
  for (std::string_view answer : {"\033[?64;1;2;6;9;15;18;21;22c", "\033[?14;42c", ""}) {
    SCOPED_TRACE(visible(answer));
    ChildOnPty child = startChildOnPty(plotOnTerminal);
    ASSERT_TRUE(waitFor(child.session, question));
    type(child.session, answer);
    ASSERT_TRUE(waitFor(child.session, "\033[24;1H", 3000));  // the cursor after the picture
    type(child.session, "\r");
    Ending ending = endChild(child);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.report, "mode set, line []");
    EXPECT_EQ(ending.shown.find("\033P"), std::string::npos);
    EXPECT_NE(ending.shown.find("Generation"), std::string::npos);
    EXPECT_NE(ending.shown.find("f(B)"), std::string::npos);
    EXPECT_NE(ending.shown.find("\xE2\xA0"), std::string::npos);  // braille dots
    EXPECT_NE(ending.shown.find("\033[94m"), std::string::npos);  // light blue
    EXPECT_NE(ending.shown.find("\033[93m"), std::string::npos);  // yellow
    EXPECT_EQ(ending.shown.substr(ending.shown.size() - givenBack.size()), givenBack);
    EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
    closeChild(child);
  }
}

// In every presentation: what the user typed while the question waited is
// the next line read, never echoed, and the picture is whole.
TEST(TerminalPlot, BytesTypedDuringTheQuestionReachTheNextRead) {
  struct Case {
    std::string_view typedAtTheQuestion;
    const char* report;
    bool kitty;  // the graphics protocol's reply among the bytes: a PNG picture
  };
  const Case cases[] = {
      {"42 typed\r\033[?62;4c", "mode set, line [42 typed]", false},  // before the answer
      {"4\033[?62;4c2\r", "mode set, line [42]", false},              // around it
      {"\033[Aok\r\033[?6c", "mode set, line [\033[Aok]", false},     // an arrow key, then cells
      {"late\r", "mode set, line [late]", false},                     // and no answer at all
      {"4\033_Gi=31;OK\033\\2\r\033[?62c", "mode set, line [42]", true},
      {"\033_Gi=31;OK\033\\ab\033[?62cc\r", "mode set, line [abc]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.typedAtTheQuestion));
    ChildOnPty child = startChildOnPty(plotOnTerminal);
    ASSERT_TRUE(waitFor(child.session, question));
    type(child.session, c.typedAtTheQuestion);
    Ending ending = endChild(child);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.report, c.report);
    EXPECT_EQ(ending.shown.find("42 typed"), std::string::npos);  // nothing echoed
    if (c.kitty) {
      EXPECT_EQ(readKittyTransmission(ending.shown).error, "");
    }
    EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
    closeChild(child);
  }
}

TEST(TerminalPlot, ALineTypedAheadOfThePlotIsNotLost) {
  auto plotAfterALine = [](int report) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    ::poll(&p, 1, 5000);  // until a whole line waits at the terminal
    return plotOnTerminal(report);
  };
  ChildOnPty child = startChildOnPty(plotAfterALine);
  type(child.session, "early\r");
  ASSERT_TRUE(waitFor(child.session, question));
  type(child.session, "\033[?62;4c");
  Ending ending = endChild(child);
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ending.report, "mode set, line [early]");
  EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
  closeChild(child);
}

TEST(TerminalPlot, EndOfInputDuringThePlotGivesTheTerminalBackAtExit) {
  ChildOnPty child = startChildOnPty(plotOnTerminal);
  ASSERT_TRUE(waitFor(child.session, question));
  type(child.session, "\033[?6c");
  ASSERT_TRUE(waitFor(child.session, "\033[24;1H"));
  type(child.session, "\x04");  // end of file at the terminal
  Ending ending = endChild(child);
  EXPECT_EQ(ending.status, 1);
  std::size_t report = ending.shown.find("run-time error V1105: reading the wait line");
  ASSERT_NE(report, std::string::npos) << visible(ending.shown.substr(ending.shown.size() - 200));
  // Reset and cursor back, but the screen with the report on it stays.
  std::string tail = ending.shown.substr(report);
  EXPECT_EQ(tail.substr(tail.size() - 12), "\r\n\033[0m\033[?25h") << visible(tail);
  EXPECT_EQ(tail.find("\033[2J"), std::string::npos);
  EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
  closeChild(child);
}

// The output elsewhere, the input at the terminal: the question, the
// picture and the giving back go to the controlling terminal, and nothing
// to the output; the closing line is still the input's.
TEST(TerminalPlot, WithOutputRedirectedThePlotIsOnTheControllingTerminal) {
  ChildOnPty child = startChildOnPty(plotOnTerminal, {}, true);
  ASSERT_TRUE(waitFor(child.session, question));
  type(child.session, "\033[?62;4;22c");
  ASSERT_TRUE(waitFor(child.session, sixelEnd, 5000, child.session.seen.find(question)));
  EXPECT_EQ(terminalModes(child).c_lflag & ECHO, 0u);
  type(child.session, "done\r");
  Ending ending = endChild(child);
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ending.report, "mode set, line [done]");
  EXPECT_EQ(readToEnd(child.output), "");
  DecodedSixel decoded = decodeSixel(sixelOf(ending.shown));
  ASSERT_EQ(decoded.error, "");
  IndexedPicture expected = expectedScene(640, 480);
  ASSERT_EQ(decoded.width, 640);
  EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), decoded.pixels.begin()));
  EXPECT_EQ(afterSixel(ending.shown), givenBack) << visible(afterSixel(ending.shown));
  EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
  closeChild(child);
}

TEST(TerminalPlot, OnAConsoleThatIsNoTerminalAPlotWritesNothing) {
  CapturedConsole captured = captureConsole("\n");
  auto screen = newScreen();
  ScreenDisplay display{captured.console.get(), {}};
  EXPECT_FALSE(setDisplayMode(display, *screen, graphicsMode));
  drawTestScene(*screen);
  showScreen(display, *screen);
  awaitClosingLine(display, *screen);
  readLine(*captured.console, inputLine::waitLine, {});
  EXPECT_TRUE(setDisplayMode(display, *screen, startupMode));
  EXPECT_EQ(capturedOutput(captured), "");
  for (std::uint8_t c : screen->pixels) ASSERT_EQ(c, 0);
  closeCapture(captured);
}

}  // namespace
