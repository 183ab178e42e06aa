// SimulationState: the one program-wide record, made of each layer's own.
#ifndef VARNIX_DRIVER_SIMULATION_STATE_H
#define VARNIX_DRIVER_SIMULATION_STATE_H

#include <cstdint>

#include "base/real.h"
#include "console/console.h"
#include "display/screen_display.h"
#include "driver/run_hand_over.h"
#include "graphics/screen.h"
#include "model/population.h"

// The first column of the seed line: what the data line gives.
using EntryMode = std::int32_t;
inline constexpr EntryMode frequencyEntry = 0;  // f[B] and N
inline constexpr EntryMode countEntry = 1;      // the genotype counts

// What run options 1 to 3 take instead of the typed values.
struct ReuseMemory {
  Real q;
  std::int32_t N;
  Real F;
};

// The dialogue's own values: what the user answered and what the initial
// conditions derived from it.
struct Dialogue {
  EntryMode entryMode;
  std::int32_t answer;
  std::int32_t generation;  // being computed; 1 for the first of every run

  Real enteredF;                 // F as typed; it reaches the run under option 0 only
  GenotypeCounts enteredCounts;  // as typed under entry mode 1
  Real p;                        // f[A] = 1 - q
  Real fAA, fAB, fBB;            // shown by the initial-conditions report only
  std::int32_t generationLimit;
  ReuseMemory reuse;       // carries over from run to run
  std::int32_t condition;  // 0, or the illegal-input condition to report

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
  Dialogue dialogue;
  RunHandOver handOver;  // the run's start, kept for its end
};

#endif
