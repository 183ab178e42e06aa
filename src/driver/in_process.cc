/*
 * Runs the dialogue as a callable function: startInProcess must prepare the state before
 * runInProcess, which catches the thrown exit status.
 */
#include "driver/in_process.h"

#include "driver/dialogue.h"
#include "host/start.h"

void throwProgramExit(int status) {
  throw ProgramExit{status};
}

void startInProcess(SimulationState& state, int inputFd, int outputFd, int errorFd) {
  startHost();
  // Reset first, since it would wipe the console binding made next.
  state = SimulationState{};
  openConsole(state.console, inputFd, outputFd, errorFd);
  state.console.out.exitProcess = throwProgramExit;
  state.display.console = nullptr;
}

int runInProcess(SimulationState& state, GenerationStep step) {
  try {
    runDialogue(state, step);
    stopProgram(state.console);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}
