#include "plot/plot_frame.h"

#include <cstdio>

namespace {

constexpr std::int32_t tickHalfLength = 5;
constexpr std::int32_t generationsPerTick = 10;
constexpr std::int32_t pixelsPerGeneration = 7;
constexpr std::int32_t pixelsPerTenth = 40;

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
  const std::int32_t t = tickHalfLength;
  registerFonts(screen, plotFontFile);
  setFont(screen, plotFontOptions);
  textAt(screen, (areaLeft + areaRight) / 2 - 50, areaBottom + 28, "Generation");
  textAt(screen, areaLeft - 80, (areaTop + areaBottom) / 2 - 10, "f(B)");

  for (std::int32_t g = 0; g <= 60; g += generationsPerTick) {  // across the bottom side
    std::int32_t x = areaLeft + pixelsPerGeneration * g;
    tick(screen, x, frameBottom - t, x, frameBottom + t);
    char label[4];
    std::snprintf(label, sizeof label, "%d", g);
    textAt(screen, x - (g == 0 ? 6 : 10), frameBottom + t + 3, label);
  }
  for (std::int32_t m = 0; m <= 10; ++m) {  // across the left side, 1.0 at the top
    std::int32_t y = areaTop + pixelsPerTenth * m;
    tick(screen, frameLeft - t, y, frameLeft + t, y);
    char label[4] = {static_cast<char>('0' + (10 - m) / 10), '.',
                     static_cast<char>('0' + (10 - m) % 10), '\0'};
    textAt(screen, areaLeft - 35, y - 8, label);
  }
}
