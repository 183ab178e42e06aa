/*
 * Draws the plot's rectangle and the titles, ticks and labels of both axes. Everything goes
 * through the screen's current position and colour: drawFrame sets the colour, while drawAxes uses
 * whatever was set last. Each text and tick moves the position first, so none depends on where the
 * one before it ended.
 */
#include "plot/plot_frame.h"

#include <cstdio>

#include "graphics/screen_text.h"

namespace {

void textAt(GraphicsScreen& screen, std::int32_t x, std::int32_t y, const char* text) {
  moveTo(screen, narrow(x), narrow(y));
  outputText(screen, text);
}

void tick(GraphicsScreen& screen, std::int32_t x1, std::int32_t y1, std::int32_t x2,
          std::int32_t y2) {
  moveTo(screen, narrow(x1), narrow(y1));
  lineTo(screen, narrow(x2), narrow(y2));
}

}  // namespace

void drawFrame(GraphicsScreen& screen, std::int32_t left, std::int32_t top, std::int32_t right,
               std::int32_t bottom, std::int32_t colour) {
  moveTo(screen, narrow(left), narrow(top));
  setColour(screen, narrow(colour));
  lineTo(screen, narrow(left), narrow(bottom));   // down the left side
  lineTo(screen, narrow(right), narrow(bottom));  // along the bottom
  lineTo(screen, narrow(right), narrow(top));     // up the right side
  lineTo(screen, narrow(left), narrow(top));      // back along the top
}

void drawAxes(GraphicsScreen& screen, std::int32_t areaLeft, std::int32_t areaRight,
              std::int32_t frameBottom, std::int32_t areaTop, std::int32_t areaBottom,
              std::int32_t frameLeft) {
  const PlotLayout& l = plotLayout;
  const std::int32_t t = l.tickHalfLength;
  setFont(screen, plotFontOptions);
  textAt(screen, (areaLeft + areaRight) / 2 + l.xTitle.dx, areaBottom + l.xTitle.dy, "Generation");
  textAt(screen, areaLeft + l.yTitle.dx, (areaTop + areaBottom) / 2 + l.yTitle.dy, "f(B)");

  for (std::int32_t g = 0; g <= l.generations; g += l.generationsPerTick) {  // the bottom side
    std::int32_t x = areaLeft + l.pixelsPerGeneration * g;
    tick(screen, x, frameBottom - t, x, frameBottom + t);
    // Room for any 32-bit value: a sign, ten digits and the terminator.
    char label[12];
    std::snprintf(label, sizeof label, "%d", g);
    // A single digit is shifted less than two: label 0 starts at 110 - 6 = 104, label 10 at 180 -
    // 10 = 170.
    std::int32_t left = g < 10 ? l.xLabelLeftOfZero : l.xLabelLeftOfTwoDigits;
    textAt(screen, x - left, frameBottom + t + l.xLabelBelow, label);
  }
  // 400 / 10 = 40 pixels a step; the division must leave no remainder for the last tick to meet
  // the area's bottom, 20 + 40 * 10 = 420.
  const std::int32_t tenth = l.pixelsPerUnit / l.tenthsPerUnit;
  for (std::int32_t m = 0; m <= l.tenthsPerUnit; ++m) {  // the left side, 1.0 at the top
    std::int32_t y = areaTop + tenth * m;
    tick(screen, frameLeft - t, y, frameLeft + t, y);
    const std::int32_t tenths = l.tenthsPerUnit - m;
    // Whole tenths keep rounding out of the label: m = 0 gives 10 tenths and "1.0", m = 7 gives 3
    // and "0.3".
    char label[4] = {static_cast<char>('0' + tenths / 10), '.',
                     static_cast<char>('0' + tenths % 10), '\0'};
    textAt(screen, areaLeft + l.yLabel.dx, y + l.yLabel.dy, label);
  }
}
