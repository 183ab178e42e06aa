// The frequency plot: f[B] after selection against the generation.
#ifndef VARNIX_PLOT_PLOT_H
#define VARNIX_PLOT_PLOT_H

#include <array>
#include <cstdint>

#include "model/simulation_state.h"
#include "plot/graphics.h"

struct PlotPoint {
  std::int32_t x, y;
};

// Screen positions of generations 1 to 60: entry k - 1 holds generation k.
using PlotPoints = std::array<PlotPoint, plotLength>;

// The constants of the plot window.
namespace plotLayout {
inline constexpr std::int32_t areaLeft = 110;    // x of generation 0
inline constexpr std::int32_t areaTop = 20;      // y of f[B] = 1
inline constexpr std::int32_t areaRight = 530;   // x of generation 60
inline constexpr std::int32_t areaBottom = 420;  // y of f[B] = 0
inline constexpr std::int32_t frameLeft = 110, frameTop = 20, frameRight = 530, frameBottom = 420;
inline constexpr std::int32_t frameColour = 9;  // light blue
inline constexpr std::int32_t dataColour = 14;  // yellow
inline constexpr std::int32_t markHalfSize = 2;
inline constexpr char joinFlag = 'Y';
inline constexpr std::int32_t pixelsPerGeneration = 7;
inline constexpr std::int32_t pixelsPerUnit = 400;  // f[B] from 0 to 1
}  // namespace plotLayout

// Plots the first `count` generations of the history (at most 60) and
// returns when the user has closed the plot with a line.
void plotFrequency(SimulationState& state, const PlotHistory& history, std::int32_t count);

// The screen position of generation k (1 to 60) with f[B] = q.
PlotPoint plotPoint(std::int32_t k, Real q);

// Switches to graphics, draws, waits for a line and switches back.
void drawPlotWindow(SimulationState& state, const PlotPoints& points, std::int32_t count,
                    std::int32_t markHalfSize, char joinFlag);

// Discs at the points, joined by lines when the join flag is Y or y.
void drawDataPoints(GraphicsScreen& screen, std::int32_t colour, const PlotPoints& points,
                    std::int32_t count, std::int32_t markHalfSize, char joinFlag);

#endif
