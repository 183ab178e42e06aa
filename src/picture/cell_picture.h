// The screen as a picture of characters for terminals without graphics:
// braille dots (or ASCII characters) in the nearest of the 16 terminal
// colours, and the texts drawn by outputText as real text.
#ifndef VARNIX_PICTURE_CELL_PICTURE_H
#define VARNIX_PICTURE_CELL_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/screen.h"
#include "picture/reduced_picture.h"

struct Cell {
  char32_t character;   // a braille pattern, a text character or a blank
  std::uint8_t colour;  // screen colour index
  bool text;
};

struct CellPicture {
  int columns, rows;
  std::vector<Cell> cells;  // row by row
  // How the screen is shared out among the dots: 2 across and 4 down a cell.
  PictureAxis across, down;
  // Every side of the frame and both ends of every row and column of labels
  // are shown; false where the window is too small for that.
  bool fits;
};

// The smallest picture that can show a frame: its two sides on columns of
// their own with one between, its top and bottom likewise.
inline constexpr int minCellColumns = 3;
inline constexpr int minCellRows = 3;

// The one line shown instead of a picture that does not fit.
inline constexpr const char* tooSmallForThePicture = "The window is too small for the plot.";

// A cell holds 2 x 4 dots: more cells than the screen has pixels for show nothing more.
inline constexpr int maxCellColumns = screenWidth / 2;
inline constexpr int maxCellRows = screenHeight / 4;

enum class CellGlyphs : std::uint8_t {
  Braille,  // one braille pattern per cell, a dot for each of its 2 x 4 dots
  Ascii,    // one ASCII character per cell: a line's shape, or the mark
};

// The ASCII picture's character for the cells of the marks' colour, which no
// other cell shows.
inline constexpr char asciiMark = '*';

// The whole screen in `columns` x `rows` cells of 2 x 4 dots each, each
// taken as 1 to the most above, with the texts placed as placeCellTexts says.
// The screen is shared out evenly where that shows both ends of every row
// and column of labels; otherwise a row of labels below the rest gets the
// bottom row to itself, a column of labels the columns its longest label
// needs, and the rest of the screen the rest of the cells. In ASCII, cells
// whose colour is `markColour` show asciiMark, every other cell the line
// that its dots form.
CellPicture composeCellPicture(const GraphicsScreen& screen, int columns, int rows,
                               CellGlyphs glyphs = CellGlyphs::Braille, int markColour = -1);

// The picture from the top-left corner of the terminal, in the terminal's colours.
std::string cellPictureBytes(const CellPicture& picture, const std::array<Rgb, 16>& palette);

// The picture as plain lines of text, CR LF after each, trailing blanks left
// out: no colour, no cursor movement, no escape sequence at all.
std::string cellPictureText(const CellPicture& picture);

// Which sides of a cell its line's dots continue to in the cells around: a
// dot of its top row with the dot above it set, and so on.
struct DotJoins {
  bool up, down, left, right;
};

// The ASCII character for the dots of a line's cell (braille bits, 0 none):
// '+' where the line runs both down (two dots of a column, or a join up or
// down) and across (both dots of a row, or a join sideways): corners,
// crossings, ticks; '|' down only, '_' across the bottom row only, '-'
// across otherwise; a lone dot '|', dots that form neither '+'.
char asciiForDots(int bits, DotJoins joins = {});

// The standard terminal colour (0..15, as numbered by SGR 30-37 and 90-97)
// nearest to `rgb`.
int nearestTerminalColour(Rgb rgb);

#endif
