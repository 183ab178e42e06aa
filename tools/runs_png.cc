// runs_png OUTPUT.png < dialogue: runs the program's own dialogue on the
// lines of standard input, as the program does, with its plots drawn in
// memory, and writes the picture of every run that ended (fixation, loss,
// extinction or the generation limit) as a PNG: the file the web page saves
// for the same lines.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "driver/font_search.h"
#include "driver/in_process.h"
#include "driver/runs_view.h"
#include "plot/plot_layout.h"

namespace {

void keep(void* context, const EndedRun& run) {
  static_cast<std::vector<KeptRun>*>(context)->push_back(keptRunOf(run));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: runs_png OUTPUT.png < dialogue-input\n";
    return 2;
  }
  auto state = std::make_unique<SimulationState>();
  int quiet = ::open("/dev/null", O_WRONLY);
  startInProcess(*state, STDIN_FILENO, quiet, STDERR_FILENO);  // plots drawn in memory only
  std::vector<KeptRun> runs;
  state->handOver.watcher = keep;
  state->handOver.watcherContext = &runs;
  runInProcess(*state);
  auto screen = std::make_unique<GraphicsScreen>();
  registerFontFile(*screen, plotFontFile);
  std::ofstream out(argv[1], std::ios::binary);
  out << runsPicturePng(*screen, runs);
  return out ? 0 : 1;
}
