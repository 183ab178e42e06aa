// The main loop: seed, data line, first prompt, generations, menus, end of run.
#ifndef VARNIX_DRIVER_DIALOGUE_H
#define VARNIX_DRIVER_DIALOGUE_H

#include <cstdint>

#include "model/simulation_state.h"

enum class MenuChoice : std::uint8_t {
  Report,     // write this generation's report
  StartOver,  // back to the seed prompt
  Exit,
};

// Runs cycles from the seed prompt until the user chooses exit.
void runDialogue(SimulationState& state);

// The menu shown every ten generations.
MenuChoice runMenu(SimulationState& state);

// The end of a run: listing, message, wait and plot.
void finishRun(SimulationState& state);

#endif
