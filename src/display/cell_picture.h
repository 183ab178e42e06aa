// The screen as a picture of characters for terminals without graphics:
// braille dots (or ASCII characters) in the nearest of the 16 terminal
// colours, and the texts drawn by outputText as real text.
#ifndef VARNIX_DISPLAY_CELL_PICTURE_H
#define VARNIX_DISPLAY_CELL_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/screen.h"

struct Cell {
  char32_t character;   // a braille pattern, a text character or a blank
  std::uint8_t colour;  // screen colour index
  bool text;
};

struct CellPicture {
  int columns, rows;
  std::vector<Cell> cells;  // row by row
};

// A cell holds 2 x 4 dots: more cells than the screen has pixels for show nothing more.
inline constexpr int maxCellColumns = screenWidth / 2;
inline constexpr int maxCellRows = screenHeight / 4;

enum class CellGlyphs : std::uint8_t {
  Braille,  // one braille pattern per cell, a dot for each of its 2 x 4 dots
  Ascii,    // one ASCII character per cell that suggests its dots' shape
};

// The whole screen in `columns` x `rows` cells of 2 x 4 dots each, each
// taken as 1 to the most above, with the texts placed as placeTexts says.
CellPicture composeCellPicture(const GraphicsScreen& screen, int columns, int rows,
                               CellGlyphs glyphs = CellGlyphs::Braille);

// The picture from the top-left corner of the terminal, in the terminal's colours.
std::string cellPictureBytes(const CellPicture& picture, const std::array<Rgb, 16>& palette);

// The picture as plain lines of text, CR LF after each, trailing blanks left
// out: no colour, no cursor movement, no escape sequence at all.
std::string cellPictureText(const CellPicture& picture);

// The ASCII character for a cell's dots (braille bits, 0 none): '|' a
// vertical stroke, '-' a horizontal one, '_' one along the bottom, '+' both
// crossing, '.' a single dot, '*' anything else.
char asciiForDots(int bits);

// The standard terminal colour (0..15, as numbered by SGR 30-37 and 90-97)
// nearest to `rgb`.
int nearestTerminalColour(Rgb rgb);

#endif
