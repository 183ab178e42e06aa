// A plot shown in a terminal that speaks the PNG graphics protocol, with the
// test playing the terminal on a pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "console/messages.h"
#include "graphics/screen.h"
#include "picture/reduced_picture.h"
#include "support/graphics_scene.h"
#include "support/kitty_stream.h"
#include "support/program.h"
#include "support/pty_child.h"
#include "support/terminal_plot.h"
#include "support/text.h"

namespace {

constexpr std::string_view ok = "\033_Gi=31;OK\033\\";
constexpr std::string_view lastChunkEnd = "m=0;";  // then the payload and ST
// The picture deleted; a picture sent whole needs no end of its transmission.
constexpr std::string_view deletion = "\033_Ga=d,d=I,i=31,q=2\033\\";
// The picture taken back, colours reset, screen cleared, the cursor shown.
const std::string kittyGivenBack = std::string(deletion) + "\033[0m\033[H\033[2J\033[?25h";

std::vector<std::uint8_t> scenePixels(int width, int height) {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  drawTestScene(*screen);
  return reduceKeepingTexts(*screen, width, height).pixels;  // the texts at their own size
}

// Waits until the picture's last chunk has arrived whole.
bool waitForPicture(ChildOnPty& child) {
  if (!waitFor(child.session, lastChunkEnd)) return false;
  std::size_t from = child.session.seen.find(lastChunkEnd);
  return waitFor(child.session, "\033\\", 5000, from);
}

TEST(KittyPlot, AnOkAnswerGetsThePngOfTheScreenPlacedInCells) {
  struct Case {
    const char* what;
    PtyWindow window;
    std::string_view answer;
    std::string_view placement;  // the first chunk's keys before q=2
    std::string_view cursorAfter;
    int width, height;  // of the PNG
  };
  // 80 x 24 cells, pixels not told: the whole screen scaled to 61 x 23 cells;
  // 100 x 36 cells of 9 x 18 pixels: the screen at its own size, over 27
  // rows; 80 x 24 cells of 9 x 18: 552 x 414 pixels, 23 rows (see KittyPicture).
  const Case cases[] = {
      {"sixel too",
       {},
       "\033_Gi=31;OK\033\\\033[?62;4c",
       "a=T,f=100,i=31,c=61,r=23,C=1,",
       "\033[24;1H",
       640,
       480},
      {"no sixel",
       {36, 100, 900, 648},
       "\033_Gi=31;OK\033\\\033[?62c",
       "a=T,f=100,i=31,C=1,",
       "\033[28;1H",
       640,
       480},
      {"a smaller window",
       {24, 80, 720, 432},
       "\033_Gi=31;OK\033\\\033[?62c",
       "a=T,f=100,i=31,C=1,",
       "\033[24;1H",
       552,
       414},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOnPty child = startChildOnPty(plotOnTerminal, c.window);
    ASSERT_TRUE(waitFor(child.session, question));
    type(child.session, c.answer);
    ASSERT_TRUE(waitForPicture(child));
    type(child.session, "done\r");
    Ending ending = endChild(child);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.report, "mode set, line [done]");
    EXPECT_EQ(ending.shown.find("\033P"), std::string::npos);  // no sixel

    KittyTransmission t = readKittyTransmission(ending.shown);
    ASSERT_EQ(t.error, "");
    EXPECT_EQ(t.chunks[0].keys.substr(0, c.placement.size()), c.placement);
    for (const KittyChunk& chunk : t.chunks) {  // no chunk may be answered
      EXPECT_NE(("," + chunk.keys + ",").find(",q=2,"), std::string::npos) << chunk.keys;
      EXPECT_LE(chunk.payload.size(), 4096u);
    }
    EXPECT_EQ(ending.shown.substr(t.end, c.cursorAfter.size()), c.cursorAfter);
    EXPECT_LT(t.data.size(), 50u * 1024);
    ReadPng png = readPngWithPython(t.data);
    if (png.readerFound) {
      ASSERT_EQ(png.fault, "");
      EXPECT_EQ(png.width, c.width);
      EXPECT_EQ(png.height, c.height);
      EXPECT_EQ(png.palette.substr(0, 27), "000000,0000aa,00aa00,00aaaa");
      EXPECT_TRUE(png.pixels == scenePixels(c.width, c.height));
    }
    bool found = false;
    EXPECT_EQ(pngcheckFaults(t.data, found), "");

    std::string tail = ending.shown.substr(t.end + c.cursorAfter.size());
    EXPECT_EQ(visible(tail), visible(kittyGivenBack));
    EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
    closeChild(child);
    if (!png.readerFound) GTEST_SKIP() << "python3 is not installed: the pixels were not read";
  }
}

TEST(KittyPlot, AnErrorALateOkOrNoAnswerGetsSixelOrCellsAsBefore) {
  struct Case {
    const char* what;
    std::string_view answer;
    std::string_view shownBy;  // what the picture starts with
  };
  const Case cases[] = {
      {"an error, sixel", "\033_Gi=31;ENOTSUPPORTED:no\033\\\033[?62;4c", "\033P"},
      {"an error, cells", "\033_Gi=31;EINVAL:bad\033\\\033[?62c", "\xE2\xA0"},
      {"OK after the attributes", "\033[?62;4c\033_Gi=31;OK\033\\", "\033P"},
      {"no answer to the query", "\033[?62;4c", "\033P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOnPty child = startChildOnPty(plotOnTerminal);
    ASSERT_TRUE(waitFor(child.session, question));
    std::size_t asked = child.session.seen.size();
    type(child.session, c.answer);
    ASSERT_TRUE(waitFor(child.session, c.shownBy, 5000, asked));
    type(child.session, "\r");
    Ending ending = endChild(child);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.report, "mode set, line []");  // the answers never reach the input
    EXPECT_EQ(ending.shown.find("a=T"), std::string::npos);
    EXPECT_EQ(ending.shown.find(deletion), std::string::npos);
    const std::string_view unchanged = "\033[0m\033[H\033[2J\033[?25h";
    EXPECT_EQ(visible(ending.shown.substr(ending.shown.size() - unchanged.size())),
              visible(unchanged));
    EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
    closeChild(child);
  }
}

TEST(KittyPlot, SignalsAndExitDeleteThePicture) {
  struct Case {
    const char* what;
    int signal;  // 0: end of input instead, which ends the program at exit
    bool byKey;
    int status;
    std::string_view tail;
  };
  const std::string reset = std::string(deletion) + "\033[0m";
  const std::string cleared = reset + "\033[H\033[2J\033[?25h";
  const std::string kept = reset + "\033[?25h";  // the screen keeps the error report
  const Case cases[] = {
      {"Ctrl-C", SIGINT, true, 128 + SIGINT, cleared},
      {"SIGTERM", SIGTERM, false, 128 + SIGTERM, cleared},
      {"SIGHUP", SIGHUP, false, 128 + SIGHUP, cleared},
      {"end of input", 0, true, 1, kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOnPty child = startChildOnPty(plotOnTerminal);
    ASSERT_TRUE(waitFor(child.session, question));
    type(child.session, ok);
    type(child.session, "\033[?62c");
    ASSERT_TRUE(waitForPicture(child));
    ASSERT_TRUE(waitUntilAwaitingInput(child.session.pid));
    if (c.signal == 0)
      type(child.session, "\x04");
    else if (c.byKey)
      type(child.session, "\x03");
    else
      ::kill(child.session.pid, c.signal);
    Ending ending = endChild(child);
    EXPECT_EQ(ending.status, c.status);
    EXPECT_EQ(visible(ending.shown.substr(ending.shown.size() - c.tail.size())), visible(c.tail));
    EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
    closeChild(child);
  }
}

}  // namespace
