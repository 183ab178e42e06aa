// The frequency plot: f[B] after selection against the generation.
#ifndef VARNIX_PLOT_PLOT_H
#define VARNIX_PLOT_PLOT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/real.h"
#include "console/console.h"
#include "display/screen_display.h"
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

// Plots the first `count` generations of the history (at most 60) on the
// screen, shown on `display`, and returns when the user has closed the plot
// with a line read from the console.
void plotFrequency(GraphicsScreen& screen, ScreenDisplay& display, Console& console,
                   PlotValues history, std::int32_t count);

// The screen position of generation k (1 to 60) with f[B] = q.
PlotPoint plotPoint(std::int32_t k, Real q);

// Switches to graphics, draws, waits for a line and switches back. Once the
// plot is shown it is handed to whatever takes it (host/shown_plot.h) with
// `shownValues`, f[B] of the generations it shows.
void drawPlotWindow(GraphicsScreen& screen, ScreenDisplay& display, Console& console,
                    const PlotPoints& points, std::int32_t count, std::int32_t markHalfSize,
                    char joinFlag, std::span<const Real> shownValues = {});

// Discs at the points, joined by lines when the join flag is Y or y.
void drawDataPoints(GraphicsScreen& screen, std::int32_t colour, const PlotPoints& points,
                    std::int32_t count, std::int32_t markHalfSize, char joinFlag);

#endif
