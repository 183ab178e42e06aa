// SimulationState: the one program-wide record, made of each layer's own.
#ifndef VARNIX_DRIVER_SIMULATION_STATE_H
#define VARNIX_DRIVER_SIMULATION_STATE_H

#include <cstdint>

#include "base/real.h"
#include "console/console.h"
#include "display/screen_display.h"
#include "driver/run_hand_over.h"
#include "graphics/screen.h"
#include "model/data_line.h"
#include "model/population.h"

// The dialogue's own values: what the user answered and typed.
struct Dialogue {
  EntryMode entryMode;
  std::int32_t answer;
  std::int32_t generation;  // being computed; 1 for the first of every run

  DataLine line;      // the last data line, as typed
  ReuseMemory reuse;  // carries over from run to run

  std::int32_t finalGeneration;  // `generation` when the generation loop ended
  std::int32_t trajectoryCount;  // the entries a silent run lists at its end

  bool plotFontRead;  // the plot's font file was looked for and its fonts registered
};

// Every field zero is the state at program start; nothing in it is cleared
// when a run starts over.
struct SimulationState {
  Console console;
  GraphicsScreen screen;  // the plot's raster
  ScreenDisplay display;  // where the screen is shown: the console's terminal
  Population population;
  InitialConditions start;  // of the run under way, as its data line gave them
  Dialogue dialogue;
  RunHandOver handOver;  // the run's start, kept for its end
};

#endif
