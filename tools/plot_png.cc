// plot_png OUTPUT.png [WIDTH HEIGHT] < dialogue: runs the program's own
// dialogue on the lines of standard input with its plots drawn in memory,
// and writes the last plot as a PNG (for the README picture): the screen
// itself, or reduced to WIDTH x HEIGHT with its texts kept at their size, as
// a terminal with a smaller window is sent it.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iostream>
#include <memory>
#include <string_view>

#include "driver/in_process.h"
#include "picture/png_encoder.h"
#include "picture/reduced_picture.h"

namespace {

// A side of the reduced picture: 1 to the screen's own.
bool readSide(std::string_view text, int most, int& side) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  return error == std::errc{} && end == text.data() + text.size() && side >= 1 && side <= most;
}

}  // namespace

int main(int argc, char** argv) {
  int width = screenWidth, height = screenHeight;
  if ((argc != 2 && argc != 4) || (argc == 4 && !(readSide(argv[2], screenWidth, width) &&
                                                  readSide(argv[3], screenHeight, height)))) {
    std::cerr << "usage: plot_png OUTPUT.png [WIDTH HEIGHT] < dialogue-input\n";
    return 2;
  }
  auto state = std::make_unique<SimulationState>();
  int quiet = ::open("/dev/null", O_WRONLY);
  startInProcess(*state, STDIN_FILENO, quiet, STDERR_FILENO);  // plots drawn in memory only
  runInProcess(*state);
  std::ofstream out(argv[1], std::ios::binary);
  out << (argc == 4
              ? encodePng(reduceKeepingTexts(state->screen, width, height), state->screen.palette)
              : screenPng(state->screen));
  return out ? 0 : 1;
}
