// The terminal's window as a picture is fitted to it: the presentation
// chosen for it, its size, and the size a picture is given in it.
#ifndef VARNIX_PICTURE_TERMINAL_WINDOW_H
#define VARNIX_PICTURE_TERMINAL_WINDOW_H

#include <cstdint>

#include "picture/kitty_picture.h"

enum class Presentation : std::uint8_t {
  None,        // the terminal is the dialogue's
  Kitty,       // the terminal shows PNG pictures sent in its graphics protocol
  Sixel,       // the terminal draws sixel graphics
  Cells,       // a picture of braille characters, coloured and placed by escape sequences
  AsciiCells,  // the same in ASCII characters, for a character set other than UTF-8
  PlainText,   // a terminal that takes no escape sequence: lines of ASCII text
};

struct TerminalDisplay {
  Presentation presentation;
  int rows, columns;  // the window in character cells
  // The window in pixels; 0 when the terminal does not say. Some terminals
  // count a border and the pixels left below the last row and beside the
  // last column, so that the cells may not divide it evenly.
  int pixelWidth, pixelHeight;
  int sixelMaxWidth = 0, sixelMaxHeight = 0;  // the largest sixel picture; 0: not told
  int cellWidth = 0, cellHeight = 0;          // a cell in pixels; 0: not told
  // The character set is not UTF-8: a character-cell picture shown instead
  // of one in pixels is drawn in ASCII.
  bool asciiCells = false;
};

inline constexpr int mostCells = 65535;         // columns or rows
inline constexpr int mostPixelsPerCell = 1000;  // a cell's width or height

// The window with its cells kept to 1 .. mostCells each way and its pixels
// only where they are told and give no cell more than mostPixelsPerCell
// pixels either way: any other pixel size is a wrong answer, taken as none
// (0 x 0). The same for the size of a cell, which is also none where the
// cells it gives do not fill the window's pixels but for a border of up to
// 2 pixels a side and less than a cell after the last (a cell rounded from
// a fraction of a pixel, say); where only the cell is told, the window is
// its cells of that size. Every size below is fitted
// to the window so kept.
TerminalDisplay saneWindow(const TerminalDisplay& display);

// The window after a change of its size to `now`, where the system tells the
// cells but not the pixels: the cells keep the pixels they had `before`.
TerminalDisplay keepCellSize(const TerminalDisplay& before, const TerminalDisplay& now);

// A tenth of a size, but at least 1: the least a picture is reduced to, and
// the smallest worth showing; a window with less room shows none.
int tenthOf(int size);

// The size of a sixel picture of `width` x `height` pixels that shows whole in
// the window above its last row, in whole bands of six sixel rows: scaled
// down, with its proportions kept, when the window is smaller, but never
// below a tenth of the picture each way, where the frame and the data still
// show; where the window holds a whole multiple of the picture (2, 3 or 4
// times), enlarged by that factor, as far as the largest sixel picture the
// terminal told allows. 0 x 0 where the window has not the room for a
// tenth: no picture is worth showing there.
//
// The last row's top is found from the size of a cell where the terminal
// tells it. Otherwise, where the terminal's pixels count a border and the
// pixels left below the last row besides its cells, from the least height
// its cells may have: within the largest sixel picture it told, where that
// is its pixels less a border; else, where the rows do not divide its
// pixels evenly, within them less a border of up to 2 pixels a side. Where
// they divide them evenly, or the largest sixel picture covers the window,
// at an even share.
struct PictureSize {
  int width, height;
};
PictureSize fitPicture(const TerminalDisplay& display, int width, int height);

// The same for a picture that the terminal shows at its own size in pixels,
// which has no bands and no largest size.
PictureSize fitPlacedPicture(const TerminalDisplay& display, int width, int height);

// The columns and rows of a character-cell picture in the window, one row
// left for the cursor: no more than `columns` x `rows`, the most the picture
// can use; 0 where the window has none.
PictureSize fitCells(const TerminalDisplay& display, int columns, int rows);

// The largest size in cells that keeps a `width` x `height` picture's shape
// within the window less its last row, which stays for the cursor. Cells are
// taken as twice as high as wide when the window's size in pixels is not
// known or not sane.
CellPlacement fitPictureInCells(const TerminalDisplay& display, int width, int height);

// A picture as the terminal is to show it in the kitty graphics protocol,
// from the top-left cell.
struct KittyPicture {
  PictureSize size;     // in pixels, as sent
  CellPlacement cells;  // the cells it covers, at most the window less its last row
  bool scaled;          // scaled by the terminal to fill `cells`; otherwise at its own size
};

// How a `width` x `height` picture is shown: where the window's size in
// pixels is known, at its own size, as large as fitPlacedPicture allows,
// which keeps its shape to within a pixel (0 x 0 where that is none);
// otherwise at full size, scaled by the terminal to the cells
// fitPictureInCells gives.
KittyPicture fitKittyPicture(const TerminalDisplay& display, int width, int height);

#endif
