// The plot on the screen handed to whatever holds the terminal beyond the
// program: the web page keeps it to be saved as a file; the other hosts
// take nothing.
#ifndef VARNIX_HOST_SHOWN_PLOT_H
#define VARNIX_HOST_SHOWN_PLOT_H

#include <span>
#include <string_view>

#include "base/real.h"

// Whether anything takes the plots shown; when nothing does, no PNG is made.
bool takesShownPlots();

// The plot just shown: its screen as a PNG file, and f[B] as the plot holds
// it for each generation it shows, generation 1 first.
void handOverShownPlot(std::string_view png, std::span<const Real> values);

#endif
