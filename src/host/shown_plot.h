// The plot on the screen and the runs that ended, handed to whatever holds
// the terminal beyond the program: the web page keeps them to be saved as
// files and drawn together; the other hosts take nothing.
#ifndef VARNIX_HOST_SHOWN_PLOT_H
#define VARNIX_HOST_SHOWN_PLOT_H

#include <cstdint>
#include <span>
#include <string_view>

#include "base/real.h"

// Whether anything takes the plots shown; when nothing does, no PNG is made.
bool takesShownPlots();

// The plot just shown: its screen as a PNG file, and f[B] as the plot holds
// it for each generation it shows, generation 1 first.
void handOverShownPlot(std::string_view png, std::span<const Real> values);

// How a run ended, as the page reads it.
enum class EndedRunOutcome : std::int32_t {
  LimitReached = 0,
  Fixation = 1,
  Loss = 2,
  Extinction = 3,
};

// A run that ended (fixation, loss, extinction or its generation limit): the
// values it ran with, the data line that started it as typed, and f[B] after
// selection of every generation that has one, generation 1 first.
struct EndedRun {
  EndedRunOutcome outcome;
  std::int32_t lastGeneration;  // the last generation computed
  Real q;
  std::int32_t N;
  Real W0, W1, W2;  // relative fitness
  Real F;
  std::string_view dataLine;
  std::span<const Real> values;
};

// Whether anything takes the runs that ended.
bool takesEndedRuns();

void handOverEndedRun(const EndedRun& run);

#endif
