// A reduced sixel picture, as the program sends it, keeps its titles and
// labels legible: the frame, the ticks and the data reduced, the texts
// drawn at the font's own size, each the font's glyphs pixel for pixel and
// clear of all else.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/graphics_scene.h"
#include "support/label_ink.h"
#include "support/program.h"
#include "support/sixel_decoder.h"

namespace {

struct WindowCase {
  int columns, rows;
  int width, height;  // of the sixel picture
  bool everyLabel;    // all of them shown, and both titles
};

// Cells of 9 x 18 pixels. 60 x 20: 540 x 360, less a row of 18 leaves 342,
// in bands of six 342; 342·4/3 = 456 wide. 50 x 16: 450 x 288, 270 high in
// bands, 360 wide. 30 x 10: 270 x 180, 162 high in bands, 216 wide.
const WindowCase windowCases[] = {
    {60, 20, 456, 342, true},
    {50, 16, 360, 270, false},
    {30, 10, 216, 162, false},
};

TEST(ReducedLabels, EveryLabelShownIsTheFontsGlyphsClearOfAllElse) {
  for (const WindowCase& c : windowCases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    PtyOptions options;
    options.exactOutput = true;
    options.columns = static_cast<unsigned short>(c.columns);
    options.rows = static_cast<unsigned short>(c.rows);
    const std::string answer = "\033[4;" + std::to_string(c.rows * 18) + ";" +
                               std::to_string(c.columns * 9) + "t\033[?62;4;22c";
    DecodedSixel shown = sixelPlotOfARun(options, answer);
    ASSERT_EQ(shown.error, "");
    ASSERT_EQ(shown.width, c.width);
    ASSERT_EQ(shown.height, c.height);
    const std::vector<ShownLabel> labels =
        findPlotLabels({shown.width, shown.height, shown.pixels});
    ASSERT_EQ(labels.size(), std::size(plotLabels));
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (c.everyLabel) {
        EXPECT_TRUE(labels[i].found) << plotLabels[i].text << " is left out";
      }
      EXPECT_EQ(labels[i].crowded, 0)
          << plotLabels[i].text << ": other ink at " << labels[i].crowdX << "," << labels[i].crowdY;
    }
    expectEvenlySpacedAxes(labels);
  }
}

}  // namespace
