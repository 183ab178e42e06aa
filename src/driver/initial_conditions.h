// Initial conditions: the data line just read turned into the start of a run.
#ifndef VARNIX_DRIVER_INITIAL_CONDITIONS_H
#define VARNIX_DRIVER_INITIAL_CONDITIONS_H

#include "driver/simulation_state.h"

// Takes dialogue.line with the reuse memory and the last death
// probabilities (model/data_line.h), keeps the memory it leaves, and either
// writes the illegal-input message and answers false, or starts the run from
// the initial conditions, keeps them in state.start and writes their report.
bool takeInitialConditions(SimulationState& state);

#endif
