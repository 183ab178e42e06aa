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

// The text of the run's accepted data line, kept to its end; and who
// besides the host takes the runs that end (a tool, a test).
struct RunHandOver {
  char dataLine[lineCapacity];  // as typed
  std::size_t dataLineLength;

  void (*watcher)(void* context, const EndedRun& run);  // null: none
  void* watcherContext;
};

// After an accepted data line: the line just read.
void keepRunStart(SimulationState& state);

// At the end of a run that was not left from the menu: the run with the
// values it started with (state.start), its outcome and its f[B] by
// generation, to the host and the watcher.
void handOverRun(SimulationState& state);

#endif
