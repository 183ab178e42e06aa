#include "base/platform.h"
#include "console/console.h"
#include "driver/dialogue.h"
#include "host/start.h"
#include "host/streams.h"

namespace {
// Every field zero at program start, as a constant where the standard
// library allows it: it then lies in memory that the system hands over
// zeroed, page by page as it is first used, and no start-up code writes all
// of it.
VARNIX_CONSTINIT SimulationState state{};
}

int main() {
  startHost();  // before anything is written or computed
  openConsole(state.console, standardInput, standardOutput, standardError);
  state.display.console = &state.console;  // the plot is shown on the program's terminal
  runDialogue(state);
  stopProgram(state.console);
}
