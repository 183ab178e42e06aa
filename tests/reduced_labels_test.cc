// A reduced sixel picture keeps its titles and labels legible: the frame,
// the ticks and the data reduced, the texts drawn at the font's own size,
// each the font's glyphs pixel for pixel, centred where the reduction puts
// the middle of its box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/font_search.h"
#include "graphics/screen.h"
#include "graphics/screen_text.h"
#include "plot/plot_layout.h"
#include "support/graphics_scene.h"
#include "support/program.h"
#include "support/sixel_decoder.h"
#include "support/text.h"

namespace {

// The label alone, in the repository's font, on an empty screen.
std::unique_ptr<GraphicsScreen> glyphsOf(const PlotLabel& label) {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  EXPECT_GT(registerFontFile(*screen, VARNIX_SOURCE_DIR "/helvb.fon"), 0);
  EXPECT_GE(setFont(*screen, plotFontOptions), 0);
  setColour(*screen, 9);
  moveTo(*screen, static_cast<std::int16_t>(label.x), static_cast<std::int16_t>(label.y));
  outputText(*screen, label.text);
  return screen;
}

// floor(middle·reduced/span - length/2): where a span's start goes when its
// middle keeps its place in the reduction.
int keptStart(int start, int length, int reduced, int span) {
  double at = (start + length / 2.0) * reduced / span - length / 2.0;
  int whole = static_cast<int>(at);
  return whole > at ? whole - 1 : whole;
}

struct WindowCase {
  int columns, rows;
  int width, height;               // of the sixel picture
  std::vector<std::string> moved;  // labels moved left off others' glyphs
};

// Cells of 9 x 18 pixels. 60 x 20: 540 x 360, less a row of 18 leaves 342,
// in bands of six 342; 342·4/3 = 456 wide. 50 x 16: 450 x 288, 270 high in
// bands, 360 wide. At 360 x 270 (0.5625) the y labels end at x 49 + 12 and
// "0.0" reaches down to y 246, where "0", centred on x 61, begins: "0.0"
// moves left, as "f(B)" does off "0.5".
const WindowCase windowCases[] = {
    {60, 20, 456, 342, {}},
    {50, 16, 360, 270, {"0.0", "f(B)"}},
};

// How many of the label's glyph pixels the picture shows in colour 9 when
// the label is moved by (dx, dy) from where it is on the screen.
int matchingInk(const DecodedSixel& shown, const GraphicsScreen& alone, int dx, int dy) {
  const PlacedText& text = alone.texts[0];
  int matching = 0;
  for (int y = text.y; y < text.y + text.height; ++y)
    for (int x = text.x; x < text.x + text.width; ++x) {
      if (!alone.textPixels[static_cast<std::size_t>(y * screenWidth + x)]) continue;
      int rx = x + dx, ry = y + dy;
      if (rx < 0 || ry < 0 || rx >= shown.width || ry >= shown.height) continue;
      matching += shown.pixels[static_cast<std::size_t>(ry * shown.width + rx)] == 9;
    }
  return matching;
}

TEST(ReducedLabels, EveryLabelIsTheFontsGlyphsAtItsOwnSize) {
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

    for (const PlotLabel& label : plotLabels) {
      SCOPED_TRACE(label.text);
      auto alone = glyphsOf(label);
      ASSERT_EQ(alone->texts.size(), 1u);
      const PlacedText& text = alone->texts[0];
      int ink = 0;
      for (int y = text.y; y < text.y + text.height; ++y)
        for (int x = text.x; x < text.x + text.width; ++x)
          ink += alone->textPixels[static_cast<std::size_t>(y * screenWidth + x)];
      ASSERT_GT(ink, 10);
      const int dx = keptStart(text.x, text.width, c.width, screenWidth) - text.x;
      const int dy = keptStart(text.y, text.height, c.height, screenHeight) - text.y;
      bool moved = false;
      for (const std::string& name : c.moved) moved = moved || name == label.text;
      if (!moved) {
        EXPECT_EQ(matchingInk(shown, *alone, dx, dy), ink);
        continue;
      }
      // Whole, a few pixels to the left, and not where it was centred.
      EXPECT_LT(matchingInk(shown, *alone, dx, dy), ink);
      int shift = 1;
      while (shift <= text.width && matchingInk(shown, *alone, dx - shift, dy) != ink) ++shift;
      EXPECT_LE(shift, text.width / 2);
    }
  }
}

}  // namespace
