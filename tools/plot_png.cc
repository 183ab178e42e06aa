// plot_png OUTPUT.png < dialogue: runs the program's own dialogue on the
// lines of standard input with its plots drawn in memory, and writes the
// last plot as a PNG (for the README picture).
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>

#include "driver/dialogue.h"
#include "png_image.h"

namespace {
struct DialogueEnd {
  int status;
};
[[noreturn]] void endDialogue(int status) { throw DialogueEnd{status}; }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: plot_png OUTPUT.png < dialogue-input\n";
    return 2;
  }
  auto state = std::make_unique<SimulationState>();
  int quiet = ::open("/dev/null", O_WRONLY);
  openConsole(state->console, STDIN_FILENO, quiet, STDERR_FILENO);
  state->console.exitProcess = endDialogue;
  state->screen.console = nullptr;  // drawn in memory only
  try {
    runDialogue(*state);
  } catch (const DialogueEnd&) {
  }
  PaletteImage image{screenWidth, screenHeight, {}, {}};
  image.pixels.assign(state->screen.pixels.begin(), state->screen.pixels.end());
  for (const Rgb& c : state->screen.palette) image.palette.push_back({c.r, c.g, c.b});
  std::ofstream out(argv[1], std::ios::binary);
  out << encodePng(image);
  return out ? 0 : 1;
}
