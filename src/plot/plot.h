// The frequency plot: f[B] after selection against the generation.
#ifndef VARNIX_PLOT_PLOT_H
#define VARNIX_PLOT_PLOT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/real.h"
#include "graphics/screen.h"
#include "plot/plot_layout.h"

inline constexpr std::size_t plotGenerations = plotLayout.generations;

// f[B] after selection by generation: entry k - 1 holds generation k.
using PlotValues = std::span<const Real, plotGenerations>;

struct PlotPoint {
  std::int32_t x, y;
};

// Screen positions of generations 1 to 60: entry k - 1 holds generation k.
using PlotPoints = std::array<PlotPoint, plotGenerations>;

// Draws the plot of the first `count` generations of the history (at most
// 60) on the screen, in the graphics mode, with the fonts registered on it.
// Showing it is the display's.
void plotFrequency(GraphicsScreen& screen, PlotValues history, std::int32_t count);

// The screen position of generation k (1 to 60) with f[B] = q.
PlotPoint plotPoint(std::int32_t k, Real q);

// Switches the screen to graphics, which clears it, and draws the frame, the
// axes and the data.
void drawPlotWindow(GraphicsScreen& screen, const PlotPoints& points, std::int32_t count,
                    std::int32_t markHalfSize, char joinFlag);

// Discs at the points, joined by lines when the join flag is Y or y.
void drawDataPoints(GraphicsScreen& screen, std::int32_t colour, const PlotPoints& points,
                    std::int32_t count, std::int32_t markHalfSize, char joinFlag);

#endif
