// The main loop: seed, data line, first prompt, generations, menus, end of run.
#ifndef VARNIX_DRIVER_DIALOGUE_H
#define VARNIX_DRIVER_DIALOGUE_H

#include "driver/simulation_state.h"
#include "model/generation.h"

// Runs cycles from the seed prompt until the user chooses exit. Every
// generation is computed by `step`; the benchmarks pass the literal one.
void runDialogue(SimulationState& state, GenerationStep step = runGeneration);

#endif
