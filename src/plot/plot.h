// The frequency plot: f[B] after selection against the generation.
#ifndef VARNIX_PLOT_PLOT_H
#define VARNIX_PLOT_PLOT_H

#include <cstdint>

#include "model/simulation_state.h"

// Plots the first `count` generations of the history (at most 60) and
// returns when the user has closed the plot with a line.
void plotFrequency(SimulationState& state, const PlotHistory& history, std::int32_t count);

#endif
