#include "console/console.h"
#include "driver/dialogue.h"
#include "host/start.h"
#include "host/streams.h"

namespace {
SimulationState state;  // every field zero at program start
}

int main() {
  startHost();  // before anything is written or computed
  openConsole(state.console, standardInput, standardOutput, standardError);
  state.display.console = &state.console;  // the plot is shown on the program's terminal
  runDialogue(state);
  stopProgram(state.console);
}
