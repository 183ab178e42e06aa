// The plots shown and the runs that ended stay in the terminal: nothing
// beyond it takes them.
#include "host/shown_plot.h"

bool takesShownPlots() {
  return false;
}

void handOverShownPlot(std::string_view, std::span<const Real>) {}

bool takesEndedRuns() {
  return false;
}

void handOverEndedRun(const EndedRun&) {}
