#include "console/console.h"
#include "driver/dialogue.h"
#include "host/start.h"
#include "host/streams.h"

namespace {
// Every field zero at program start, as a constant: it lies in memory that
// the system hands over zeroed, page by page as it is first used, and no
// start-up code writes all of it.
constinit SimulationState state{};
}

int main() {
  startHost();  // before anything is written or computed
  openConsole(state.console, standardInput, standardOutput, standardError);
  state.display.console = &state.console;  // the plot is shown on the program's terminal
  runDialogue(state);
  stopProgram(state.console);
}
