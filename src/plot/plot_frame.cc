/*
 * Draws the plot's surroundings as strokes and texts through the screen's current position, colour
 * and font. Colour is set only in drawFrame, so the ticks, labels and titles take whatever colour
 * is current when they are drawn. The font is set only in drawAxisTitles, which drawAxes therefore
 * calls before the tick functions; a caller using the parts separately needs the same order.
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
  // Each side starts where the previous one ended, so the order of these calls matters and the
  // last returns to the starting corner.
  lineTo(screen, narrow(left), narrow(bottom));   // down the left side
  lineTo(screen, narrow(right), narrow(bottom));  // along the bottom
  lineTo(screen, narrow(right), narrow(top));     // up the right side
  lineTo(screen, narrow(left), narrow(top));      // back along the top
}

void drawAxisTitles(GraphicsScreen& screen, std::int32_t areaLeft, std::int32_t areaRight,
                    std::int32_t areaTop, std::int32_t areaBottom) {
  const PlotLayout& l = plotLayout;
  setFont(screen, plotFontOptions);
  textAt(screen, (areaLeft + areaRight) / 2 + l.xTitle.dx, areaBottom + l.xTitle.dy, "Generation");
  textAt(screen, areaLeft + l.yTitle.dx, (areaTop + areaBottom) / 2 + l.yTitle.dy, "f(B)");
}

void drawGenerationTick(GraphicsScreen& screen, std::int32_t x, std::int32_t frameBottom,
                        std::int32_t g) {
  const PlotLayout& l = plotLayout;
  const std::int32_t t = l.tickHalfLength;
  tick(screen, x, frameBottom - t, x, frameBottom + t);  // across the bottom side
  // Twelve bytes hold any 32-bit value: a sign, ten digits and the terminating null.
  char label[12];
  const int digits = std::snprintf(label, sizeof label, "%d", g);
  // One digit and two as the plot has them; longer labels half a digit
  // further left for each digit more, as two digits are from one.
  std::int32_t left = g < 10 ? l.xLabelLeftOfZero : l.xLabelLeftOfTwoDigits;
  // For g = 100, digits is 3 and left becomes 10 + 1 * 5 = 15.
  if (digits > 2) left += (digits - 2) * (l.xLabelLeftOfTwoDigits / 2);
  textAt(screen, x - left, frameBottom + t + l.xLabelBelow, label);
}

void drawFrequencyAxis(GraphicsScreen& screen, std::int32_t areaLeft, std::int32_t areaTop,
                       std::int32_t frameLeft) {
  const PlotLayout& l = plotLayout;
  const std::int32_t t = l.tickHalfLength;
  // 400 / 10 gives 40 pixels; the division must be exact for the 0.0 tick to meet the area's
  // bottom.
  const std::int32_t tenth = l.pixelsPerUnit / l.tenthsPerUnit;
  for (std::int32_t m = 0; m <= l.tenthsPerUnit; ++m) {  // the left side, 1.0 at the top
    std::int32_t y = areaTop + tenth * m;
    tick(screen, frameLeft - t, y, frameLeft + t, y);
    const std::int32_t tenths = l.tenthsPerUnit - m;
    // m = 0 gives tenths = 10 and "1.0"; m = 3 gives 7 and "0.7". The four bytes suffice while
    // tenths stays below 100.
    char label[4] = {static_cast<char>('0' + tenths / 10), '.',
                     static_cast<char>('0' + tenths % 10), '\0'};
    textAt(screen, areaLeft + l.yLabel.dx, y + l.yLabel.dy, label);
  }
}

void drawAxes(GraphicsScreen& screen, std::int32_t areaLeft, std::int32_t areaRight,
              std::int32_t frameBottom, std::int32_t areaTop, std::int32_t areaBottom,
              std::int32_t frameLeft) {
  const PlotLayout& l = plotLayout;
  drawAxisTitles(screen, areaLeft, areaRight, areaTop, areaBottom);
  // Both ends get a tick: g = 0 falls at x = 110 and g = 60 at 110 + 7 * 60 = 530.
  for (std::int32_t g = 0; g <= l.generations; g += l.generationsPerTick)
    drawGenerationTick(screen, areaLeft + l.pixelsPerGeneration * g, frameBottom, g);
  drawFrequencyAxis(screen, areaLeft, areaTop, frameLeft);
}
