// The graphics screen the plot draws on: 640 x 480 pixels in 16 colours,
// with a current colour, position and font; a raster in memory, which the
// display shows in a terminal.
#ifndef VARNIX_GRAPHICS_SCREEN_H
#define VARNIX_GRAPHICS_SCREEN_H

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/font.h"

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
};

// 18 sets the graphics mode, cleared to colour 0, with the default palette;
// -1 returns to the start-up mode. False for an unknown mode, which changes
// nothing. Showing the screen is the display's (display/screen_display.h).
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

inline std::uint8_t pixelAt(const GraphicsScreen& screen, int x, int y) {
  return screen.pixels[static_cast<std::size_t>(y * screenWidth + x)];
}

// private

// Sets one pixel in the current colour; outside the screen nothing happens.
void plotPixel(GraphicsScreen& screen, int x, int y);

#endif
