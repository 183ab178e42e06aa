/*
 * Draws known pictures for the graphics tests and shows parts of a screen as text. The functions
 * that return a screen start from newScreen and set the video mode before drawing, while
 * drawTestScene leaves both to its caller. A font has to be in the screen record before the text
 * that uses it is drawn.
 */
#include "support/graphics_scene.h"

#include "driver/font_search.h"
#include "plot/plot_frame.h"
#include "plot/plot_layout.h"

namespace {

std::string region(const GraphicsScreen& screen, int left, int top, int width, int height,
                   bool colours) {
  std::string out;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      std::uint8_t c = pixelAt(screen, x, y);
      // With colours, the pixel indexes a string of sixteen digits, so its value must be below 16.
      out += c == 0 ? '.' : colours ? "0123456789abcdef"[c] : '#';
    }
    out += '\n';
  }
  return out;
}

}  // namespace

RasterFont testFont() {
  RasterFont font;
  font.face = "test";
  font.pixelHeight = 10;
  font.averageWidth = 6;
  font.firstChar = 0x20;
  font.lastChar = 0x7E;
  font.defaultChar = '?' - 0x20;
  for (int c = font.firstChar; c <= font.lastChar; ++c) {
    font.glyphWidths.push_back(6);
    font.glyphOffsets.push_back(static_cast<std::uint32_t>(font.pixels.size()));
    // Column 5 stays clear below the top bar, which keeps neighbouring characters apart. Inside,
    // the pixel shows bit (row + column) % 7 of the code: 'A' is 0x41, bits 0 and 6, so row 2 is
    // "#...#." and row 3 is "#..##.".
    for (int row = 0; row < 10; ++row)
      for (int column = 0; column < 6; ++column) {
        // A left stem, a top bar, and the character's code in the columns between.
        bool on = column == 0 || row == 0 ||
                  (column < 5 && row > 1 && row < 9 && ((c >> ((row + column) % 7)) & 1) != 0);
        font.pixels.push_back(c == ' ' ? 0 : on ? 1 : 0);
      }
  }
  return font;
}

std::unique_ptr<GraphicsScreen> newScreen() {
  return std::make_unique<GraphicsScreen>();  // value-initialised: every field zero
}

void drawTestScene(GraphicsScreen& screen) {
  setColour(screen, 9);
  moveTo(screen, 110, 20);
  lineTo(screen, 110, 420);
  lineTo(screen, 530, 420);
  lineTo(screen, 530, 20);
  lineTo(screen, 110, 20);
  setColour(screen, 14);
  const int points[][2] = {{117, 380}, {124, 370}, {131, 300}, {138, 299}, {200, 21}};
  moveTo(screen, 117, 380);
  for (const auto& p : points) {
    auto x = static_cast<std::int16_t>(p[0]), y = static_cast<std::int16_t>(p[1]);
    drawEllipse(screen, ellipseFilled, x - 2, y - 2, x + 2, y + 2);
    lineTo(screen, x, y);
  }
  setColour(screen, 12);
  moveTo(screen, -20, 475);
  lineTo(screen, 700, 300);
  drawEllipse(screen, ellipseOutline, 600, 5, 639, 40);
  // The font is put into the record directly, so the scene needs no font file; index 0 then
  // selects it.
  screen.fonts = {testFont()};
  screen.font = 0;
  setColour(screen, 9);
  moveTo(screen, 270, 448);
  outputText(screen, "Generation");
  moveTo(screen, 30, 210);
  outputText(screen, "f(B)");
}

std::string art(const GraphicsScreen& screen, int left, int top, int width, int height) {
  return region(screen, left, top, width, height, false);
}

std::string colourArt(const GraphicsScreen& screen, int left, int top, int width, int height) {
  return region(screen, left, top, width, height, true);
}

std::unique_ptr<GraphicsScreen> frameAndAxes(bool withFont) {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  drawFrame(*screen, 110, 20, 530, 420, 9);
  // Registered before drawAxes, which draws the axis texts; without a font the axes come out with
  // no text.
  if (withFont) registerFontFile(*screen, VARNIX_SOURCE_DIR "/helvb.fon");
  drawAxes(*screen, 110, 530, 420, 20, 420, 110);
  return screen;
}

std::unique_ptr<GraphicsScreen> labelAlone(const PlotLabel& label) {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  registerFontFile(*screen, VARNIX_SOURCE_DIR "/helvb.fon");
  setFont(*screen, plotFontOptions);
  // Colour 9 is the one findLabel looks for in a picture.
  setColour(*screen, 9);
  moveTo(*screen, static_cast<std::int16_t>(label.x), static_cast<std::int16_t>(label.y));
  outputText(*screen, label.text);
  return screen;
}
