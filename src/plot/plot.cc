#include "plot/plot.h"

#include "console/messages.h"
#include "plot/graphics.h"
#include "plot/plot_frame.h"

PlotPoint plotPoint(std::int32_t k, Real q) {
  using namespace plotLayout;
  // Evaluated from the stored float in extended precision and truncated
  // toward zero: 0.3f gives 299, not 300.
  Wide y = (Wide(1) - Wide(q)) * Wide(pixelsPerUnit) + Wide(areaTop);
  return {areaLeft + pixelsPerGeneration * k, truncateToInteger(y)};
}

void plotFrequency(SimulationState& state, const PlotHistory& history, std::int32_t count) {
  if (count > plotLength) count = plotLength;  // no lower bound: 0 or less plots no data
  PlotPoints points{};
  for (std::int32_t k = 1; k <= count; ++k) points[k - 1] = plotPoint(k, history[k - 1]);
  drawPlotWindow(state, points, count, plotLayout::markHalfSize, plotLayout::joinFlag);
}

void drawPlotWindow(SimulationState& state, const PlotPoints& points, std::int32_t count,
                    std::int32_t markHalfSize, char joinFlag) {
  using namespace plotLayout;
  GraphicsScreen& screen = state.screen;
  setVideoMode(screen, graphicsMode);
  drawFrame(screen, frameLeft, frameTop, frameRight, frameBottom, frameColour);
  drawAxes(screen, areaLeft, areaRight, frameBottom, areaTop, areaBottom, frameLeft);
  drawDataPoints(screen, dataColour, points, count, markHalfSize, joinFlag);
  showScreen(screen);
  readLine(state.console, inputLine::waitLine, {});
  setVideoMode(screen, startupMode);
}

void drawDataPoints(GraphicsScreen& screen, std::int32_t colour, const PlotPoints& points,
                    std::int32_t count, std::int32_t markHalfSize, char joinFlag) {
  setColour(screen, narrow(colour));
  if (count < 1) return;  // no point to start from
  moveTo(screen, narrow(points[0].x), narrow(points[0].y));
  const std::int32_t h = markHalfSize;
  for (std::int32_t k = 0; k < count; ++k) {
    const PlotPoint& p = points[k];
    drawEllipse(screen, ellipseFilled, narrow(p.x - h), narrow(p.y - h), narrow(p.x + h),
                narrow(p.y + h));
    if (joinFlag == 'Y' || joinFlag == 'y') lineTo(screen, narrow(p.x), narrow(p.y));
  }
}
