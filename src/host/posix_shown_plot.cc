// The plots shown stay in the terminal: nothing beyond it takes them.
#include "host/shown_plot.h"

bool takesShownPlots() {
  return false;
}

void handOverShownPlot(std::string_view, std::span<const Real>) {}
