/*
 * Turns a history of frequencies into screen positions and draws them as a framed, labelled plot.
 * plotFrequency converts the values, then drawPlotWindow sets the graphics mode and draws frame,
 * axes and data in that order. The axes rely on the colour the frame leaves behind, and the data
 * goes over both.
 */
#include "plot/plot.h"

#include "plot/plot_frame.h"

PlotPoint plotPoint(std::int32_t k, Real q) {
  const PlotLayout& l = plotLayout;
  // Evaluated from the stored float in extended precision and truncated
  // toward zero: 0.3f gives 299, not 300.
  Wide y = (Wide(1) - Wide(q)) * Wide(l.pixelsPerUnit) + Wide(l.areaTop);
  // Generation 10 with q = 0.25 gives x = 110 + 7 * 10 = 180 and y = 0.75 * 400 + 20 = 320.
  return {l.areaLeft + l.pixelsPerGeneration * k, truncateToInteger(y)};
}

void plotFrequency(GraphicsScreen& screen, PlotValues history, std::int32_t count) {
  if (count > plotLayout.generations) count = plotLayout.generations;  // no lower bound
  PlotPoints points{};
  // A count of zero or less converts nothing, yet the frame and axes are still drawn.
  for (std::int32_t k = 1; k <= count; ++k) points[k - 1] = plotPoint(k, history[k - 1]);
  drawPlotWindow(screen, points, count, plotLayout.markHalfSize, plotLayout.joinFlag);
}

void drawPlotWindow(GraphicsScreen& screen, const PlotPoints& points, std::int32_t count,
                    std::int32_t markHalfSize, char joinFlag) {
  const PlotLayout& l = plotLayout;
  setVideoMode(screen, graphicsMode);
  drawFrame(screen, l.frameLeft, l.frameTop, l.frameRight, l.frameBottom, l.frameColour);
  drawAxes(screen, l.areaLeft, l.areaRight, l.frameBottom, l.areaTop, l.areaBottom, l.frameLeft);
  drawDataPoints(screen, l.dataColour, points, count, markHalfSize, joinFlag);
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
    // The ellipse leaves the position alone, so each line starts at the previous point; the first
    // has no length.
    if (joinFlag == 'Y' || joinFlag == 'y') lineTo(screen, narrow(p.x), narrow(p.y));
  }
}
