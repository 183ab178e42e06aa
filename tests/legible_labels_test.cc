// A reduced picture keeps every title and label it shows legible: each the
// font's glyphs whole, with two blank pixels between its ink and the ink of
// anything else, and of each axis at least both ends, the labels kept
// evenly spaced. The labels are found by their glyphs alone, wherever the
// picture puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/font_search.h"
#include "graphics/screen.h"
#include "graphics/screen_text.h"
#include "picture/reduced_picture.h"
#include "plot/plot.h"
#include "plot/plot_layout.h"
#include "support/graphics_scene.h"
#include "support/label_ink.h"

namespace {

// The plot of a run that fixes B and of one that loses it: their discs run
// along the top and the bottom of the frame, beside the axis ends' labels.
std::unique_ptr<GraphicsScreen> plotScreen(bool fixation) {
  auto screen = frameAndAxes();
  PlotPoints points{};
  for (std::int32_t k = 1; k <= 60; ++k) {
    float q = fixation ? std::min(1.0f, 0.5f + 0.025f * static_cast<float>(k))
                       : std::max(0.0f, 0.5f - 0.02f * static_cast<float>(k));
    points[static_cast<std::size_t>(k - 1)] = plotPoint(k, q);
  }
  drawDataPoints(*screen, 14, points, 60, 2, 'Y');
  return screen;
}

struct PictureCase {
  int width, height;
  bool everyLabel;  // all of them, and both titles
};

// Sizes of a sixel or kitty picture from full size down to the least, a
// tenth of the screen each way. Every label and title keeps its place down
// to 256 x 192, where the margins hold the labels at the font's size and
// the frame's 400 pixel rows get about 150, 15 between ticks: a label's ink
// and two blank rows. Below that labels are left out.
const PictureCase pictureCases[] = {
    {640, 480, true}, {540, 405, true}, {456, 342, true},  {404, 276, true}, {360, 270, true},
    {300, 200, true}, {256, 192, true}, {200, 150, false}, {128, 96, false}, {64, 48, false},
};

TEST(LegibleLabels, EveryLabelShownIsClearOfAllElse) {
  for (bool fixation : {true, false}) {
    auto screen = plotScreen(fixation);
    for (const PictureCase& c : pictureCases) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                   (fixation ? ", fixation" : ", loss"));
      IndexedPicture picture = reduceKeepingTexts(*screen, c.width, c.height);
      ASSERT_EQ(picture.width, c.width);
      ASSERT_EQ(picture.height, c.height);
      const std::vector<ShownLabel> shown = findPlotLabels(
          {picture.width, picture.height, {picture.pixels.begin(), picture.pixels.end()}});
      ASSERT_EQ(shown.size(), std::size(plotLabels));
      for (std::size_t i = 0; i < shown.size(); ++i) {
        if (c.everyLabel) {
          EXPECT_TRUE(shown[i].found) << plotLabels[i].text << " is left out";
        }
        EXPECT_EQ(shown[i].crowded, 0)
            << plotLabels[i].text << " at " << shown[i].x << "," << shown[i].y << ": other ink at "
            << shown[i].crowdX << "," << shown[i].crowdY;
      }
      expectEvenlySpacedAxes(shown);
    }
  }
}

// A frame wider than the plot's, 50 to 610, with its labels just clear of
// the ticks: centred where an even reduction puts them, the labels crowd the
// ticks even in a 600 x 450 picture, so the margins keep the labels' size,
// and leave the frame more room than it has on the screen. It is not
// enlarged, which would leave gaps in its lines: each side stays one
// unbroken line.
TEST(LegibleLabels, AFrameGivenMoreRoomThanItsOwnStaysWhole) {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  setColour(*screen, 9);
  moveTo(*screen, 50, 20);
  for (auto [x, y] : {std::pair{610, 20}, {610, 440}, {50, 440}, {50, 20}})
    lineTo(*screen, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  ASSERT_GT(registerFontFile(*screen, VARNIX_SOURCE_DIR "/helvb.fon"), 0);
  ASSERT_GE(setFont(*screen, plotFontOptions), 0);
  for (int k = 0; k <= 10; ++k) {
    const auto y = static_cast<std::int16_t>(20 + 42 * k);
    moveTo(*screen, 45, y);
    lineTo(*screen, 55, y);
    moveTo(*screen, 19, static_cast<std::int16_t>(y - 8));
    const char label[] = {k == 0 ? '1' : '0', '.', k == 0 ? '0' : static_cast<char>('0' + 10 - k),
                          '\0'};
    outputText(*screen, label);
  }
  for (int width : {600, 540, 480}) {
    const int height = width * 3 / 4;
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    IndexedPicture picture = reduceKeepingTexts(*screen, width, height);
    auto at = [&](int x, int y) {
      return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
    };
    // The frame's top and bottom: the rows with the most of its colour; its
    // sides: the columns. Between its corners each is the colour throughout.
    std::vector<int> across(static_cast<std::size_t>(height)),
        down(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y) == 9) {
          ++across[static_cast<std::size_t>(y)];
          ++down[static_cast<std::size_t>(x)];
        }
    const int top = static_cast<int>(std::max_element(across.begin(), across.begin() + height / 2) -
                                     across.begin());
    const int bottom = static_cast<int>(
        std::max_element(across.begin() + height / 2, across.end()) - across.begin());
    const int left =
        static_cast<int>(std::max_element(down.begin(), down.begin() + width / 2) - down.begin());
    const int right =
        static_cast<int>(std::max_element(down.begin() + width / 2, down.end()) - down.begin());
    int gaps = 0;
    for (int x = left; x <= right; ++x) gaps += (at(x, top) != 9) + (at(x, bottom) != 9);
    for (int y = top; y <= bottom; ++y) gaps += (at(left, y) != 9) + (at(right, y) != 9);
    EXPECT_EQ(gaps, 0) << "frame " << left << ".." << right << " x " << top << ".." << bottom;
    EXPECT_LE(right - left, 560);
    EXPECT_LE(bottom - top, 420);
  }
}

}  // namespace
