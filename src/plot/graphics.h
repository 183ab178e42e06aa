// The graphics screen the plot draws on: 640 x 480 pixels in 16 colours,
// with a current colour, position and font, shown in the user's terminal.
#ifndef VARNIX_PLOT_GRAPHICS_H
#define VARNIX_PLOT_GRAPHICS_H

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "plot/font.h"
#include "plot/terminal_display.h"

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 480;
inline constexpr int screenPixels = screenWidth * screenHeight;

inline constexpr std::int16_t graphicsMode = 18;  // 640 x 480, 16 colours
inline constexpr std::int16_t startupMode = -1;   // the mode the program started in

inline constexpr std::int16_t ellipseOutline = 2;
inline constexpr std::int16_t ellipseFilled = 3;

struct Rgb {
  std::uint8_t r, g, b;
};

// The 16 colours the graphics mode starts with.
inline constexpr std::array<Rgb, 16> defaultPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// A text drawn by outputText, kept so that a character-cell picture can show
// it as real characters.
struct PlacedText {
  std::int16_t x, y;  // top-left corner of its first character
  std::uint8_t colour;
  int width, height;  // of the drawn text in pixels
  std::string text;
};

// Every field zero is a valid screen in the start-up mode.
struct GraphicsScreen {
  Console* console;  // the terminal it is shown on; null: drawn in memory only

  bool graphics;        // the graphics mode is set; otherwise nothing is drawn
  std::uint8_t colour;  // 0..15
  std::int16_t x, y;    // the current position
  std::array<Rgb, 16> palette;
  std::vector<RasterFont> fonts;  // from the last registerFonts
  int font;                       // index into `fonts`; -1 none

  std::array<std::uint8_t, screenPixels> pixels;  // colour indices, row by row
  // The texts drawn since the graphics mode was set, and the pixels they
  // last set: a picture of character cells shows them as characters.
  std::vector<PlacedText> texts;
  std::bitset<screenPixels> textPixels;

  // private
  TerminalDisplay display;
};

// 18 sets the graphics mode, cleared to colour 0; -1 returns to the start-up
// mode, screen cleared. False when the mode cannot be set (output is not a
// terminal, or an unknown mode).
bool setVideoMode(GraphicsScreen& screen, std::int16_t mode);

// The colour of lines, ellipses and text; only its low four bits count.
void setColour(GraphicsScreen& screen, std::int16_t colour);

void moveTo(GraphicsScreen& screen, std::int16_t x, std::int16_t y);

// A solid line from the current position to (x, y), which becomes the position.
void lineTo(GraphicsScreen& screen, std::int16_t x, std::int16_t y);

// The ellipse inscribed in the box (x1, y1)-(x2, y2): filled (control 3) or
// its outline (control 2). The position does not move.
void drawEllipse(GraphicsScreen& screen, std::int16_t control, std::int16_t x1, std::int16_t y1,
                 std::int16_t x2, std::int16_t y2);

// Makes the fonts of the named file available; the number of fonts found.
int registerFonts(GraphicsScreen& screen, const char* fileName);

// Selects the font that options such as "t'helv'h18w9" name; its index or -1.
int setFont(GraphicsScreen& screen, std::string_view options);

// The text in the current font and colour, its first character's top-left
// corner at the current position, which stays. Without a font nothing is drawn.
void outputText(GraphicsScreen& screen, std::string_view text);

// Puts the picture drawn so far on the terminal; the plot calls it before it
// waits for the line that closes the plot.
void showScreen(GraphicsScreen& screen);

// Returns when the line that closes the plot can be read, having sent the
// picture again whenever a stop and continue or a window change asked for it.
void awaitClosingLine(GraphicsScreen& screen);

inline std::uint8_t pixelAt(const GraphicsScreen& screen, int x, int y) {
  return screen.pixels[static_cast<std::size_t>(y * screenWidth + x)];
}

// private

// Sets one pixel in the current colour; outside the screen nothing happens.
void plotPixel(GraphicsScreen& screen, int x, int y);

#endif
