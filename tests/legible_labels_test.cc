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
#include <vector>

#include "picture/reduced_picture.h"
#include "graphics/screen.h"
#include "plot/plot.h"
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

}  // namespace
