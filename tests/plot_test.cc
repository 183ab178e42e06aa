// The frequency plot: scaling, the drawn picture, and its place in the dialogue.
#include "plot/plot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driver/font_search.h"
#include "driver/plot_window.h"
#include "graphics/screen.h"
#include "model/generation.h"
#include "plot/plot_frame.h"
#include "support/console_capture.h"
#include "support/program.h"
#include "support/text.h"
#include "support/transcript.h"

namespace {

TEST(PlotScaling, TruncatesTheExtendedValueTowardZero) {
  struct Case {
    Real q;
    std::int32_t y;
  };
  // 0.3f lies just above 0.3, so (1 - q) * 400 + 20 lies just below 300;
  // 0.7f lies just below 0.7, so it gives 140 and not 139.
  const Case cases[] = {{0.3f, 299}, {0.1f, 379}, {0.5f, 220}, {0.25f, 320},
                        {1.0f, 20},  {0.0f, 420}, {0.7f, 140}};
  for (Case c : cases) EXPECT_EQ(plotPoint(1, c.q).y, c.y) << c.q;
  EXPECT_EQ(plotPoint(1, 0.5f).x, 117);
  EXPECT_EQ(plotPoint(60, 0.5f).x, 530);
}

using History = std::array<Real, plotGenerations>;

// A screen drawn in memory only; the wait line comes from `input`.
struct PlotFixture {
  CapturedConsole captured;
  std::unique_ptr<GraphicsScreen> drawn = std::make_unique<GraphicsScreen>();
  ScreenDisplay nowhere{};  // shown on no terminal

  explicit PlotFixture(std::string_view input = "\n") : captured(captureConsole(input)) {}
  ~PlotFixture() { closeCapture(captured); }

  // The font file found from the working folder, as the dialogue's first plot does.
  void plot(const History& history, std::int32_t count) {
    registerFontFile(*drawn, plotFontFile);
    showPlotWindow(*drawn, nowhere, *captured.console, history, count);
  }
  const GraphicsScreen& screen() const { return *drawn; }
  std::uint8_t at(int x, int y) const { return pixelAt(*drawn, x, y); }
};

// Runs a test body in a directory with or without the font file.
struct WorkingDirectory {
  std::string previous, directory;
  explicit WorkingDirectory(bool withFont) {
    char buffer[4096];
    previous = ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : ".";
    directory = makeTemporaryDirectory();
    if (withFont) {
      std::string copy = "cp '" VARNIX_SOURCE_DIR "/helvb.fon' '" + directory + "/'";
      EXPECT_EQ(std::system(copy.c_str()), 0);
    }
    EXPECT_EQ(::chdir(directory.c_str()), 0);
  }
  ~WorkingDirectory() {
    (void)::chdir(previous.c_str());
    std::filesystem::remove_all(directory);
  }
};

bool isDisc(const PlotFixture& f, PlotPoint p) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (f.at(p.x + dx, p.y + dy) != plotLayout.dataColour) return false;
  return true;
}

History risingThenLost() {
  History history{};
  for (int k = 1; k <= 5; ++k) history[k - 1] = 0.125f * static_cast<Real>(k);  // exact
  // Loss at generation 6: the rest of the history was filled forward with 0.
  return history;
}

TEST(PlotPicture, FrameDiscsAndTheRunOfDiscsAfterALoss) {
  WorkingDirectory directory(false);
  PlotFixture f;
  f.plot(risingThenLost(), 60);
  // The frame's corners and sides in the frame colour.
  for (auto [x, y] : {std::pair{110, 20}, {530, 20}, {110, 420}, {530, 400}, {320, 20}, {110, 200}})
    EXPECT_EQ(f.at(x, y), plotLayout.frameColour) << x << ',' << y;
  // Ticks: 5 pixels each side of the frame.
  EXPECT_EQ(f.at(180, 415), plotLayout.frameColour);
  EXPECT_EQ(f.at(180, 425), plotLayout.frameColour);
  EXPECT_EQ(f.at(180, 426), 0);
  EXPECT_EQ(f.at(105, 60), plotLayout.frameColour);
  EXPECT_EQ(f.at(104, 60), 0);
  // A disc at every generation: 0.125 .. 0.625, then the run at f[B] = 0 (y 420).
  for (int k = 1; k <= 60; ++k) {
    PlotPoint p = plotPoint(k, risingThenLost()[k - 1]);
    EXPECT_TRUE(isDisc(f, p)) << k;
    EXPECT_EQ(p.y, k <= 5 ? 420 - 50 * k : 420) << k;
  }
  // The joining line from (117, 370) to (124, 320) passes (119, 356), and
  // nothing lies beyond the last point.
  EXPECT_EQ(f.at(119, 356), plotLayout.dataColour);
  EXPECT_EQ(f.at(122, 356), 0);
  EXPECT_EQ(f.at(535, 420), 0);
  EXPECT_TRUE(f.screen().texts.empty());  // no font: no text at all
  EXPECT_EQ(f.screen().textPixels.count(), 0u);
}

TEST(PlotPicture, CountsBeyondSixtyAndZeroOrLess) {
  WorkingDirectory directory(false);
  History history{};
  history.fill(0.5f);
  struct Case {
    std::int32_t count;
    int discs;
  };
  for (Case c : {Case{10, 10}, Case{70, 60}, Case{60, 60}, Case{0, 0}, Case{-5, 0}}) {
    PlotFixture f;
    f.plot(history, c.count);
    int discs = 0;
    for (int k = 1; k <= 60; ++k) discs += isDisc(f, plotPoint(k, 0.5f));
    EXPECT_EQ(discs, c.discs) << c.count;
    EXPECT_EQ(f.at(110, 420), plotLayout.frameColour) << c.count;  // frame and axes always
  }
}

TEST(PlotPicture, LabelsWithTheFontAndOnlyTheLabelsDiffer) {
  History history = risingThenLost();
  PlotFixture without;
  {
    WorkingDirectory directory(false);
    without.plot(history, 60);
  }
  PlotFixture with;
  {
    WorkingDirectory directory(true);
    with.plot(history, 60);
  }
  struct Label {
    const char* text;
    int x, y;
  };
  const Label labels[] = {{"Generation", 270, 448}, {"f(B)", 30, 210}, {"0", 104, 428},
                          {"10", 170, 428},         {"60", 520, 428},  {"1.0", 75, 12},
                          {"0.5", 75, 212},         {"0.0", 75, 412}};
  const auto& texts = with.screen().texts;
  ASSERT_EQ(texts.size(), 2u + 7u + 11u);
  for (const Label& label : labels) {
    bool found = false;
    for (const PlacedText& t : texts) {
      if (t.text != label.text) continue;
      found = true;
      EXPECT_EQ(t.x, label.x) << label.text;
      EXPECT_EQ(t.y, label.y) << label.text;
      EXPECT_EQ(t.colour, plotLayout.frameColour) << label.text;
      // Some pixel of the label's box is set, in the frame colour.
      int set = 0;
      for (int y = t.y; y < t.y + 18; ++y)
        for (int x = t.x; x < t.x + t.width; ++x) set += with.at(x, y) == plotLayout.frameColour;
      EXPECT_GT(set, 5) << label.text;
    }
    EXPECT_TRUE(found) << label.text;
  }
  // Everything but the text pixels is the same picture.
  std::size_t differences = 0;
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) {
      bool text = with.screen().textPixels[static_cast<std::size_t>(y * screenWidth + x)];
      if (!text && with.at(x, y) != without.at(x, y)) ++differences;
    }
  EXPECT_EQ(differences, 0u);
  EXPECT_GT(with.screen().textPixels.count(), 500u);
}

TEST(PlotWindow, TheWaitComesBeforeTheReturnToTheStartUpMode) {
  // Without a line to read the plot ends the program while still drawn:
  // the wait stands after the drawing.
  WorkingDirectory directory(false);
  PlotFixture f("");
  History history{};
  history.fill(0.5f);
  EXPECT_THROW(f.plot(history, 60), ProgramExit);
  EXPECT_TRUE(f.screen().graphics);
  EXPECT_TRUE(isDisc(f, plotPoint(60, 0.5f)));
}

TEST(PlotWindow, OnePlotFromTheClearedScreenToTheStartUpMode) {
  WorkingDirectory directory(true);
  PlotFixture f;
  f.drawn->pixels.fill(7);  // whatever was there before mode 18 cleared it
  History history{};
  history[0] = 0.5f, history[1] = 0.25f, history[2] = 1.0f;
  f.plot(history, 3);
  EXPECT_FALSE(f.screen().graphics);  // back in the start-up mode
  EXPECT_EQ(f.at(600, 300), 0);
  EXPECT_EQ(f.at(320, 300), 0);

  // The titles, then a label at each tick, in the order they are drawn.
  struct Label {
    std::string text;
    int x, y;
  };
  std::vector<Label> want = {{"Generation", 270, 448}, {"f(B)", 30, 210}};
  const int labelX[] = {104, 170, 240, 310, 380, 450, 520};
  for (int i = 0; i < 7; ++i) want.push_back({std::to_string(10 * i), labelX[i], 428});
  const char* yLabels[] = {"1.0", "0.9", "0.8", "0.7", "0.6", "0.5",
                           "0.4", "0.3", "0.2", "0.1", "0.0"};
  for (int m = 0; m <= 10; ++m) want.push_back({yLabels[m], 75, 12 + 40 * m});
  ASSERT_EQ(f.screen().texts.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const PlacedText& got = f.screen().texts[i];
    EXPECT_EQ(got.text, want[i].text) << i;
    EXPECT_EQ(got.x, want[i].x) << want[i].text;
    EXPECT_EQ(got.y, want[i].y) << want[i].text;
    EXPECT_EQ(got.colour, plotLayout.frameColour) << want[i].text;
  }

  // Each x tick from y 415 to 425 across the bottom side, each y tick from
  // x 105 to 115 across the left side, in the frame colour; the first disc,
  // drawn later, covers the right end of the tick at 0.5.
  for (int x : {110, 180, 250, 320, 390, 460, 530}) {
    for (int y = 415; y <= 425; ++y) EXPECT_EQ(f.at(x, y), plotLayout.frameColour) << x << ',' << y;
    EXPECT_EQ(f.at(x, 426), 0) << x;
  }
  for (int y = 20; y <= 420; y += 40) {
    for (int x = 105; x <= (y == 220 ? 114 : 115); ++x)
      EXPECT_EQ(f.at(x, y), plotLayout.frameColour) << x << ',' << y;
    EXPECT_EQ(f.at(104, y), 0) << y;
  }

  // Three discs in the data colour, each joined to the one before, and
  // nothing beyond the third.
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(isDisc(f, plotPoint(k, history[k - 1]))) << k;
  auto joined = [&](PlotPoint a, PlotPoint b) {
    for (int y = std::min(a.y, b.y) + 3; y <= std::max(a.y, b.y) - 3; ++y) {
      bool found = false;
      for (int x = a.x; x <= b.x; ++x) found = found || f.at(x, y) == plotLayout.dataColour;
      if (!found) return false;
    }
    return true;
  };
  EXPECT_TRUE(joined(plotPoint(1, 0.5f), plotPoint(2, 0.25f)));
  EXPECT_TRUE(joined(plotPoint(2, 0.25f), plotPoint(3, 1.0f)));
  int beyond = 0;
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 134; x < screenWidth; ++x) beyond += f.at(x, y) == plotLayout.dataColour;
  EXPECT_EQ(beyond, 0);
}

// Takes the font file out of the working folder after the menu's first plot.
bool stepRemovingTheFont(Population& population, std::int32_t g) {
  if (g == 12) std::filesystem::remove("helvb.fon");
  return runGeneration(population, g);
}

TEST(PlotInDialogue, TheFontFileIsReadForTheFirstPlotAndKeptForTheNext) {
  WorkingDirectory directory(true);
  // Plots from the menus at generations 11 and 21, the font file gone between them.
  const std::string input =
      "0290196\n0.5000 1000 1.0000 1.0000 1.0000 0.0000\n\n"
      "2\n\n4\n2\n\n-1\n";
  CapturedConsole captured = captureConsole(input);
  auto state = std::make_unique<SimulationState>();
  startInProcess(*state, captured.inputFd, captured.outputFd, captured.errorFd);
  EXPECT_EQ(runInProcess(*state, stepRemovingTheFont), 0);
  EXPECT_FALSE(std::filesystem::exists("helvb.fon"));
  EXPECT_EQ(state->dialogue.generation, 21);
  // The second plot, the last drawn, has every title and label.
  EXPECT_EQ(state->screen.texts.size(), 2u + 7u + 11u);
  closeCapture(captured);
}

// In the dialogue at a terminal that answers the device-attributes request
// with 4, or our graphics query with OK: the menu's plot is a sixel
// picture, or a PNG picture in the graphics protocol; the next line closes
// it (not echoed), the picture is deleted where the terminal keeps it, the
// screen is cleared and the menu prompt follows.
TEST(PlotInDialogue, FromTheMenuThenTheMenuPromptAgain) {
  const std::string reset = "\033[0m\033[H\033[2J\033[?25h";
  struct Case {
    const char* what;
    std::string_view answer;
    std::string_view picture;  // how the picture begins
    std::string_view shownEnd;  // what follows it
    std::string givenBack;
  };
  const Case cases[] = {
      {"sixel", "\033[?62;4;22c", "\033P9;1;0q", "\033\\", reset},
      // The whole screen scaled to 61 x 23 cells; the cursor on the row below.
      {"kitty", "\033_Gi=31;OK\033\\\033[?62c", "\033_Ga=T,f=100,i=31,c=61,r=23,C=1,q=2,m=1;",
       "\033[24;1H", "\033_Ga=d,d=I,i=31,q=2\033\\" + reset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtySession session = startUnderPty({}, true);
    const std::size_t menu = typeToTheMenu(session);
    ASSERT_NE(plotFromTheMenu(session, menu, c.answer, c.shownEnd), std::string::npos)
        << visible(session.seen.substr(menu));
    EXPECT_NE(session.seen.find(c.picture, menu), std::string::npos);
    std::size_t shown = session.seen.size();
    type(session, "\r");
    std::string prompt = Transcript{}.add(menuPromptRows()).bytes(false) + "\r\n";
    ASSERT_TRUE(waitFor(session, prompt, 5000, shown)) << visible(session.seen.substr(shown));
    EXPECT_EQ(visible(session.seen.substr(shown)), visible(c.givenBack + prompt));
    type(session, "-1\r");
    EXPECT_EQ(finish(session), 0);
  }
}

TEST(PlotInDialogue, RedirectedOutputHoldsNoPlotBytes) {
  const std::string start = "0290196\n0.5000 1000 1.0000 1.0000 1.0000 0.0000\n\n";
  ProgramRun plotted = runProgram(start + "2\n\n-1\n");
  ProgramRun plain = runProgram(start + "-1\n");
  std::string stop = "Stop - Program terminated.\r\n";
  std::string prompt = "\r\n" + Transcript{}.add(menuPromptRows()).bytes(false);
  ASSERT_GT(plain.output.size(), stop.size() + 2);
  std::string expected =
      plain.output.substr(0, plain.output.size() - stop.size() - 2) + prompt + "\r\n" + stop;
  EXPECT_EQ(visible(plotted.output), visible(expected));
  EXPECT_EQ(plotted.output.find('\033'), std::string::npos);
}

}  // namespace
