// The runs that end, handed over with the values they ran with: to the host
// (host/shown_plot.h) and to whatever runs the program inside itself.
#ifndef VARNIX_DRIVER_RUN_HAND_OVER_H
#define VARNIX_DRIVER_RUN_HAND_OVER_H

#include <cstddef>
#include <cstdint>

#include "base/real.h"
#include "console/console.h"
#include "host/shown_plot.h"

struct SimulationState;

// What a run started with, kept from its accepted data line to its end; and
// who besides the host takes the runs that end (a tool, a test).
struct RunHandOver {
  char dataLine[lineCapacity];  // as typed
  std::size_t dataLineLength;
  Real q;
  std::int32_t N;
  Real W0, W1, W2, F;

  void (*watcher)(void* context, const EndedRun& run);  // null: none
  void* watcherContext;
};

// After an accepted data line: the line just read and the run's values.
void keepRunStart(SimulationState& state);

// At the end of a run that was not left from the menu: the run, its
// outcome and its f[B] by generation, to the host and the watcher.
void handOverRun(SimulationState& state);

#endif
