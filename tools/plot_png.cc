// plot_png OUTPUT.png < dialogue: runs the program's own dialogue on the
// lines of standard input with its plots drawn in memory, and writes the
// last plot as a PNG (for the README picture).
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>

#include "driver/in_process.h"
#include "picture/png_encoder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: plot_png OUTPUT.png < dialogue-input\n";
    return 2;
  }
  auto state = std::make_unique<SimulationState>();
  int quiet = ::open("/dev/null", O_WRONLY);
  startInProcess(*state, STDIN_FILENO, quiet, STDERR_FILENO);  // plots drawn in memory only
  runInProcess(*state);
  IndexedPicture image{screenWidth, screenHeight, {}};
  image.pixels.assign(state->screen.pixels.begin(), state->screen.pixels.end());
  std::ofstream out(argv[1], std::ios::binary);
  out << encodePng(image, state->screen.palette);
  return out ? 0 : 1;
}
