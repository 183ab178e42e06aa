// Draws a scene through the graphics operations and writes it as a PNG, or
// shows it in the terminal the way a plot is shown.
//
//   render_scene SCENE OUTPUT.png [SCALE]   the screen as a PNG, each pixel SCALE x SCALE
//   render_scene SCENE --show               in this terminal until Enter is pressed
//
// A scene is a text file of one operation per line ('#' starts a comment):
//   colour C | move X Y | line X Y | ellipse CONTROL X1 Y1 X2 Y2
//   fonts FILE | font OPTIONS | text TEXT (the rest of the line)
//   boxfont W H   a stand-in font whose glyphs are W x H boxes, selected at once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "console/messages.h"
#include "display/screen_display.h"
#include "driver/font_search.h"
#include "graphics/screen.h"
#include "graphics/screen_text.h"
#include "host/start.h"
#include "picture/png_encoder.h"

namespace {

Console console;  // for --show; large, so not on the stack

RasterFont boxFont(int width, int height) {
  RasterFont font;
  font.face = "box";
  font.pixelHeight = height;
  font.averageWidth = width;
  font.firstChar = 0x20;
  font.lastChar = 0x7E;
  for (int c = font.firstChar; c <= font.lastChar; ++c) {
    font.glyphWidths.push_back(width);
    font.glyphOffsets.push_back(static_cast<std::uint32_t>(font.pixels.size()));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        bool edge = x == 1 || x == width - 2 || y == 2 || y == height - 3;
        bool inside = x >= 1 && x <= width - 2 && y >= 2 && y <= height - 3;
        font.pixels.push_back(c != ' ' && edge && inside ? 1 : 0);
      }
  }
  return font;
}

// One line of a scene; false with a message when it cannot be read.
bool drawLine(GraphicsScreen& screen, const std::string& line, int number) {
  std::istringstream in(line);
  std::string op;
  if (!(in >> op) || op[0] == '#') return true;
  auto coordinate = [&](std::int16_t& v) { return static_cast<bool>(in >> v); };
  std::int16_t a = 0, b = 0, c = 0, d = 0, e = 0;
  std::string rest;
  bool ok = true;
  if (op == "colour") {
    ok = coordinate(a);
    if (ok) setColour(screen, a);
  } else if (op == "move" || op == "line") {
    ok = coordinate(a) && coordinate(b);
    if (ok) (op == "move" ? moveTo : lineTo)(screen, a, b);
  } else if (op == "ellipse") {
    ok = coordinate(a) && coordinate(b) && coordinate(c) && coordinate(d) && coordinate(e);
    if (ok) drawEllipse(screen, a, b, c, d, e);
  } else if (op == "fonts" || op == "font" || op == "text") {
    std::getline(in >> std::ws, rest);
    if (op == "fonts") registerFontFile(screen, rest.c_str());
    if (op == "font") setFont(screen, rest);
    if (op == "text") outputText(screen, rest);
  } else if (op == "boxfont") {
    ok = coordinate(a) && coordinate(b) && a > 2 && b > 4;
    if (ok) {
      screen.fonts = {boxFont(a, b)};
      screen.font = 0;
    }
  } else {
    ok = false;
  }
  if (!ok) std::cerr << "line " << number << ": cannot read \"" << line << "\"\n";
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  startHost();
  if (argc < 3) {
    std::cerr << "usage: render_scene SCENE OUTPUT.png [SCALE] | render_scene SCENE --show\n";
    return 2;
  }
  std::ifstream scene(argv[1]);
  if (!scene) {
    std::cerr << "cannot open " << argv[1] << "\n";
    return 1;
  }
  bool show = std::string(argv[2]) == "--show";
  auto screen = std::make_unique<GraphicsScreen>();
  ScreenDisplay display{};
  if (show) {
    openConsole(console, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    display.console = &console;
  }
  if (!setDisplayMode(display, *screen, graphicsMode)) {
    std::cerr << "the graphics mode cannot be set: output is not a terminal\n";
    return 1;
  }
  std::string line;
  for (int number = 1; std::getline(scene, line); ++number)
    if (!drawLine(*screen, line, number)) return 1;
  if (show) {
    showScreen(display, *screen);
    awaitClosingLine(display, *screen);
    readLine(console, inputLine::waitLine, {});
    setDisplayMode(display, *screen, startupMode);
    return 0;
  }
  int scale = argc > 3 ? std::atoi(argv[3]) : 1;
  if (scale < 1 || scale > 8) scale = 1;
  IndexedPicture image{screenWidth * scale, screenHeight * scale, {}};
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.pixels[static_cast<std::size_t>(y * image.width + x)] =
          pixelAt(*screen, x / scale, y / scale);
  std::ofstream out(argv[2], std::ios::binary);
  std::string png = encodePng(image, screen->palette);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out) {
    std::cerr << "cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
