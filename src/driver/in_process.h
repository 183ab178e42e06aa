// The program's life inside another program (a test, a benchmark, a fuzz
// target, a tool): the dialogue from a state zeroed as at program start, on
// three descriptors, with the program's end turned into an exception.
#ifndef VARNIX_DRIVER_IN_PROCESS_H
#define VARNIX_DRIVER_IN_PROCESS_H

#include "driver/simulation_state.h"
#include "model/generation.h"

// Thrown in place of ending the process.
struct ProgramExit {
  int status;
};

[[noreturn]] void throwProgramExit(int status);

// Zeroes `state`, binds its console to the descriptors with the end thrown,
// and leaves its screen drawn in memory only.
void startInProcess(SimulationState& state, int inputFd, int outputFd, int errorFd);

// The dialogue, then the stop message: the exit status of the program.
int runInProcess(SimulationState& state, GenerationStep step = runGeneration);

#endif
