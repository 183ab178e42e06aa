// The runs that end: handed over with what they ran with, grouped, and
// drawn together on the plot's screen.
#include "plot/runs_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "driver/font_search.h"
#include "driver/runs_view.h"
#include "plot/plot.h"
#include "support/console_capture.h"
#include "support/dialogue_output.h"

namespace {

// ---- the hand-over at the end of each run

struct Watched {
  std::vector<KeptRun> runs;
  std::vector<std::string> lines;
};

void watch(void* context, const EndedRun& run) {
  auto* watched = static_cast<Watched*>(context);
  watched->runs.push_back(keptRunOf(run));
  watched->lines.emplace_back(run.dataLine);
}

struct WatchedDialogue {
  Watched watched;
  std::string output;
};

WatchedDialogue runWatched(const std::vector<std::string>& lines) {
  CapturedConsole captured = captureConsole(inputLines(lines));
  auto state = std::make_unique<SimulationState>();
  startInProcess(*state, captured.inputFd, captured.outputFd, captured.errorFd);
  WatchedDialogue result;
  state->handOver.watcher = watch;
  state->handOver.watcherContext = &result.watched;
  runInProcess(*state);
  result.output = capturedOutput(captured);
  closeCapture(captured);
  return result;
}

std::string shown(Real value) {
  char text[8];
  formatFixed(text, 7, 4, value);
  return std::string(text, 7);
}

TEST(EndedRuns, EachRunThatEndsIsHandedOverWithItsValuesAndLine) {
  // Seed 0 draws only 0.0: every allele is A. With fitness 1 B is lost in
  // generation 1; with AA at .5 every zygote dies in generation 1. Then,
  // after a start over (not an end), 60 silent generations of N 10000
  // from q .5, F .5 taken from the line before, which no run of 60
  // generations of drift can absorb.
  const std::string lost = "0.5000 0010 1.0000 1.0000 1.0000 0.0000";
  const std::string extinct = "0.5000 0010 0.5000 1.0000 1.0000 0.0000";
  const std::string silent = "3.5000 9999 1.0000 1.0000 1.0000 0.0000";
  const WatchedDialogue d = runWatched({"0000000", lost, "", "", "", "0000000", extinct, "",
                                        "0290196", "0.5000 0100 0.5000 0.5000 0.5000 0.5000", "1",
                                        "0290196", silent, "", "0290196", lost, "-1"});
  const std::vector<KeptRun>& runs = d.watched.runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(d.watched.lines, (std::vector<std::string>{lost, extinct, silent}));

  EXPECT_EQ(runs[0].outcome, EndedRunOutcome::Loss);
  EXPECT_EQ(runs[0].lastGeneration, 1);
  EXPECT_EQ(runs[0].values, std::vector<Real>{0.0f});
  EXPECT_EQ(runs[0].q, 0.5f);
  EXPECT_EQ(runs[0].N, 10);
  EXPECT_EQ((std::vector<Real>{runs[0].W0, runs[0].W1, runs[0].W2, runs[0].F}),
            (std::vector<Real>{1, 1, 1, 0}));
  EXPECT_NE(d.output.find(": loss at generation     1"), std::string::npos);

  // Extinct in generation 1: no f[B] after selection at all; the fitness
  // normalised (.5, 1, 1).
  EXPECT_EQ(runs[1].outcome, EndedRunOutcome::Extinction);
  EXPECT_EQ(runs[1].lastGeneration, 1);
  EXPECT_TRUE(runs[1].values.empty());
  EXPECT_EQ(runs[1].W0, 0.5f);

  // The limit: every generation, as the listing shows them; N 9999 runs as
  // 10000, F the remembered .5, fitness the last normalised (1, 1, 1).
  EXPECT_EQ(runs[2].outcome, EndedRunOutcome::LimitReached);
  EXPECT_EQ(runs[2].lastGeneration, 60);
  EXPECT_EQ(runs[2].N, 10000);
  EXPECT_EQ(runs[2].F, 0.5f);
  EXPECT_EQ(runs[2].W1, 1.0f);
  ASSERT_EQ(runs[2].values.size(), 60u);
  std::string listing;
  for (std::size_t k = 0; k < 60; ++k)
    // Ten to a line, each in 7 columns, after the record's control column and 4 blanks.
    listing += (k % 10 == 0 ? (k == 0 ? "    " : "\r\n    ") : "") + shown(runs[2].values[k]);
  EXPECT_NE(d.output.find(listing + "\r\n"), std::string::npos) << listing;
}

// ---- grouping and the legend

KeptRun run(EndedRunOutcome outcome, std::int32_t N, Real q = 0.5f, Real F = 0) {
  return {outcome, 1, q, N, 1, 1, 1, F, {0.0f}};
}

TEST(RunGroups, SameValuesOneGroupInTheOrderTheyCame) {
  using O = EndedRunOutcome;
  const std::vector<KeptRun> runs = {run(O::Fixation, 10),   run(O::Loss, 100),
                                     run(O::Loss, 10),       run(O::LimitReached, 100),
                                     run(O::Extinction, 10), run(O::Fixation, 10, 0.5f, 0.25f)};
  const RunGroups groups = groupRuns(runs);
  EXPECT_EQ(groups.groupOfRun, (std::vector<std::int32_t>{0, 1, 0, 1, 0, 2}));
  const RunsTally t = tallyOf(runs, groups, 0);
  EXPECT_EQ((std::vector<int>{t.runs, t.fixed, t.lost, t.extinct, t.segregating}),
            (std::vector<int>{3, 1, 1, 1, 0}));
  // Only what tells the groups apart names them: here N and F.
  EXPECT_EQ(legendTexts(runs, groups),
            (std::vector<std::string>{"N 10 F .0000: 3 runs, 1 fixed, 1 lost, 1 extinct",
                                      "N 100 F .0000: 2 runs, 0 fixed, 1 lost, 1 segregating",
                                      "N 10 F .2500: 1 run, 1 fixed, 0 lost"}));
  // A lone group by its q and N.
  const std::vector<KeptRun> one = {run(O::Loss, 10)};
  EXPECT_EQ(legendTexts(one, groupRuns(one)),
            std::vector<std::string>{"q .5000 N 10: 1 run, 0 fixed, 1 lost"});
}

// ---- the picture

TEST(RunsPictureAxis, TheSmallestStepWithAtMostTenIntervals) {
  struct Case {
    std::int32_t generations, step, end;
  };
  const Case cases[] = {{0, 10, 10},    {1, 10, 10},     {60, 10, 60},      {61, 10, 70},
                        {100, 10, 100}, {101, 20, 120},  {200, 20, 200},    {201, 50, 250},
                        {500, 50, 500}, {501, 100, 600}, {1000, 100, 1000}, {1200, 100, 1000}};
  for (Case c : cases) {
    const GenerationAxis axis = generationAxis(c.generations);
    EXPECT_EQ(axis.step, c.step) << c.generations;
    EXPECT_EQ(axis.end, c.end) << c.generations;
  }
  // 60 generations: the plot's own 7 pixels a generation.
  for (std::int32_t g = 0; g <= 60; ++g) EXPECT_EQ(runsPictureX({10, 60}, g), 110 + 7 * g);
  EXPECT_EQ(runsPictureX({100, 1000}, 1000), 530);
  EXPECT_EQ(runsPictureX({100, 1000}, 1), 110);  // 0.42 pixels, rounded
  EXPECT_EQ(runsPictureX({100, 1000}, 2), 111);
}

struct Drawn {
  std::unique_ptr<GraphicsScreen> screen = std::make_unique<GraphicsScreen>();
  Drawn() { registerFontFile(*screen, VARNIX_SOURCE_DIR "/helvb.fon"); }
  std::uint8_t at(int x, int y) const { return pixelAt(*screen, x, y); }
  const PlacedText* text(std::string_view t) const {
    for (const PlacedText& p : screen->texts)
      if (p.text == t) return &p;
    return nullptr;
  }
};

// The frame's rectangle, its sides included, where the runs are drawn.
bool inside(int x, int y) {
  return x >= plotLayout.frameLeft && x <= plotLayout.frameRight && y >= plotLayout.frameTop &&
         y <= plotLayout.frameBottom;
}

TEST(RunsPictureDrawing, FrameTicksAndLabelsAsThePlotsOnSixtyGenerations) {
  // f[B] .5 for 60 generations: a line along the middle, nowhere near the frame.
  const std::vector<Real> half(60, 0.5f), expected(60, 0.5f);
  const PictureRun runs[] = {{0.5f, half, 0}};
  const PictureGroup groups[] = {{0.5f, expected, "N 10: 1 run"}};
  Drawn runsPicture;
  drawRunsPicture(*runsPicture.screen, {runs, groups});
  Drawn plot;
  plotFrequency(*plot.screen, std::span<const Real, 60>(half.data(), 60),
                0);  // frame and axes only

  int differ = 0;
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x)
      if (!inside(x, y) && runsPicture.at(x, y) != plot.at(x, y)) ++differ;
  EXPECT_EQ(differ, 0) << "outside the frame the pictures differ";
  // The frame's sides and the ticks across them, but where the run meets them at y 220.
  for (int y = 20; y <= 420; ++y)
    for (int x : {110, 111, 115, 116, 529, 530})
      if (y != 220) {
        EXPECT_EQ(runsPicture.at(x, y), plot.at(x, y)) << x << ',' << y;
      }
  for (int x = 110; x <= 530; ++x)
    for (int y : {20, 21, 415, 419, 420})
      EXPECT_EQ(runsPicture.at(x, y), plot.at(x, y)) << x << ',' << y;
  // Every text of the plot, where the plot has it, in its colour; then the legend.
  ASSERT_EQ(plot.screen->texts.size(), 2u + 7u + 11u);
  for (const PlacedText& p : plot.screen->texts) {
    const PlacedText* same = runsPicture.text(p.text);
    ASSERT_NE(same, nullptr) << p.text;
    EXPECT_EQ(std::tie(same->x, same->y, same->colour), std::tie(p.x, p.y, p.colour)) << p.text;
  }
  ASSERT_NE(runsPicture.text("N 10: 1 run"), nullptr);
  EXPECT_EQ(runsPicture.text("N 10: 1 run")->colour, runsGroupColours[0]);
  EXPECT_EQ(runsPicture.text("dashed: without drift")->colour, plotLayout.frameColour);
  // The run along y 220 from generation 0, where the dashes begin in black
  // gaps: 6 pixels in the colour, 4 black, from x 110.
  EXPECT_EQ(runsPicture.at(113, 220), runsGroupColours[0]);
  EXPECT_EQ(runsPicture.at(118, 220), 0);
  EXPECT_EQ(runsPicture.at(120, 220), runsGroupColours[0]);
}

TEST(RunsPictureDrawing, TheLongAxisItsTicksAndARunOfOneGeneration) {
  std::vector<Real> long_(1000);
  for (std::size_t k = 0; k < long_.size(); ++k) long_[k] = k < 500 ? 0.75f : 0.25f;
  const std::vector<Real> one = {1.0f};
  const PictureRun runs[] = {{0.5f, long_, 0}, {0.5f, one, 1}};
  const PictureGroup groups[] = {{0.5f, {}, "a"}, {0.5f, {}, "b"}};
  Drawn d;
  drawRunsPicture(*d.screen, {runs, groups});
  // Ticks every 100 generations, 42 pixels apart, across the bottom side.
  for (int g = 0; g <= 1000; g += 100) {
    const int x = 110 + g * 420 / 1000;
    EXPECT_EQ(d.at(x, 425), plotLayout.frameColour) << g;
    const PlacedText* label = d.text(std::to_string(g));
    ASSERT_NE(label, nullptr) << g;
    // As the plot: 6 left for "0", 10 for two digits; 5 more for each digit beyond.
    const int left = g == 0 ? 6 : g < 1000 ? 15 : 20;
    EXPECT_EQ(label->x, x - left) << g;
    EXPECT_EQ(label->y, 428) << g;
  }
  EXPECT_EQ(d.text("60"), nullptr);
  // The long run: at .75 (y 120) until generation 500 (x 320), at .25 (y 320)
  // to generation 1000 on the right side.
  EXPECT_EQ(d.at(200, 120), runsGroupColours[0]);
  EXPECT_EQ(d.at(529, 320), runsGroupColours[0]);
  EXPECT_EQ(d.at(530, 320), runsGroupColours[0]);
  // The run of one generation: from (110, 220) up to generation 1 at x 110
  // (0.42 pixels): a line up the left side to f[B] 1.
  EXPECT_EQ(d.at(110, 100), runsGroupColours[1]);
  EXPECT_EQ(d.at(110, 20), runsGroupColours[1]);
}

TEST(RunsPictureDrawing, ALegendTooWideForTheFrameTakesTwoRows) {
  const std::vector<Real> values(10, 0.5f);
  const PictureRun runs[] = {{0.5f, values, 0}};
  const PictureGroup groups[] = {
      {0.5f, {}, "q .5000 N 100: 1000 runs, 494 fixed, 501 lost, 5 segregating"}};
  Drawn d;
  drawRunsPicture(*d.screen, {runs, groups});
  const PlacedText* name = d.text("q .5000 N 100:");
  const PlacedText* tally = d.text("1000 runs, 494 fixed, 501 lost, 5 segregating");
  ASSERT_TRUE(name != nullptr && tally != nullptr);
  EXPECT_EQ(tally->x, name->x);
  EXPECT_EQ(tally->y, name->y + 20);  // the font's 18 pixels and 2 between
  EXPECT_TRUE(tally->x > 115 && tally->x + tally->width < 525);
}

TEST(RunsPictureDrawing, SixGroupsEachInItsColourAndNoSeventh) {
  std::vector<std::vector<Real>> values;
  for (int k = 0; k < 7; ++k) values.emplace_back(10, 0.125f * static_cast<Real>(k + 1));
  std::vector<PictureRun> runs;
  std::vector<PictureGroup> groups;
  const std::string names[] = {"g1", "g2", "g3", "g4", "g5", "g6", "g7"};
  for (int k = 0; k < 7; ++k) {
    runs.push_back({values[k][0], values[k], k});
    groups.push_back({values[k][0], {}, names[k]});
  }
  Drawn d;
  drawRunsPicture(*d.screen, {runs, groups});
  // Each group's flat line at f[B] (k + 1)/8: y = 420 - 50 (k + 1).
  for (int k = 0; k < 7; ++k) {
    const std::uint8_t want = k < 6 ? static_cast<std::uint8_t>(runsGroupColours[k]) : 0;
    EXPECT_EQ(d.at(150, 420 - 50 * (k + 1)), want) << k;
    const PlacedText* legend = d.text(names[k]);
    if (k < 6) {
      ASSERT_NE(legend, nullptr) << k;
      EXPECT_EQ(legend->colour, runsGroupColours[k]);
    } else {
      EXPECT_EQ(legend, nullptr);
    }
  }
  // Every text of the legend inside the frame, clear of the ticks.
  for (const PlacedText& p : d.screen->texts)
    if (p.text.starts_with('g')) {
      EXPECT_TRUE(p.x > 115 && p.x + p.width < 525) << p.text;
    }
  // Six colours of the palette, none the frame's, none black, all different.
  std::vector<std::int32_t> colours(runsGroupColours.begin(), runsGroupColours.end());
  std::sort(colours.begin(), colours.end());
  EXPECT_EQ(std::unique(colours.begin(), colours.end()), colours.end());
  for (std::int32_t c : colours) EXPECT_TRUE(c != 0 && c != plotLayout.frameColour && c < 16);
}

}  // namespace
