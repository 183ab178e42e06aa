#include "plot/plot.h"

#include "console/messages.h"

void plotFrequency(SimulationState& state, const PlotHistory& history, std::int32_t count) {
  (void)history;
  (void)count;
  readLine(state.console, inputLine::waitLine, {});
}
