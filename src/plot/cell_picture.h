// The screen as a picture of characters for terminals without graphics:
// braille dots in the nearest of the 16 terminal colours, and every text
// drawn by outputText as real text.
#ifndef VARNIX_PLOT_CELL_PICTURE_H
#define VARNIX_PLOT_CELL_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "plot/graphics.h"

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

// The whole screen in `columns` x `rows` cells of 2 x 4 dots each, each
// taken as 1 to the most above. Texts,
// from the top of the screen down, go to the cell of their left edge, on the
// row of their height that hides no other text and the fewest dots, the
// nearest to their middle among those.
CellPicture composeCellPicture(const GraphicsScreen& screen, int columns, int rows);

// The picture from the top-left corner of the terminal, in the terminal's colours.
std::string cellPictureBytes(const CellPicture& picture, const std::array<Rgb, 16>& palette);

// The standard terminal colour (0..15, as numbered by SGR 30-37 and 90-97)
// nearest to `rgb`.
int nearestTerminalColour(Rgb rgb);

#endif
