#include <unistd.h>

#include "console/console.h"
#include "driver/dialogue.h"

namespace {
SimulationState state;  // every field zero at program start
}

int main() {
  openConsole(state.console, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  state.screen.console = &state.console;  // the plot is shown on the program's terminal
  runDialogue(state);
  stopProgram(state.console);
}
