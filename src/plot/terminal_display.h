// The terminal while it shows a picture: taken over from the dialogue, and
// given back exactly as it was, also when the program ends or is ended by a
// signal meanwhile.
#ifndef VARNIX_PLOT_TERMINAL_DISPLAY_H
#define VARNIX_PLOT_TERMINAL_DISPLAY_H

#include <cstdint>

#include "console/console.h"

enum class Presentation : std::uint8_t {
  None,   // the terminal is the dialogue's
  Sixel,  // the terminal draws sixel graphics
  Cells,  // a picture of characters
};

struct TerminalDisplay {
  Presentation presentation;
  int rows, columns;            // the window in character cells
  int pixelWidth, pixelHeight;  // the window in pixels; 0 when the terminal does not say
};

// Asks the terminal what it can show, then clears it and hides the cursor.
// False, with not a byte written, when the output is not a terminal.
bool takeTerminal(TerminalDisplay& display, Console& console);

// Clears the screen and gives the terminal back as it was before takeTerminal.
void giveTerminalBack(TerminalDisplay& display, Console& console);

// The size of a sixel picture of `width` x `height` pixels that shows whole in
// the window: scaled down, with its proportions kept, when the window is
// smaller, but never below a tenth of the picture each way, where the frame
// and the data still show; never larger than the picture.
struct PictureSize {
  int width, height;
};
PictureSize fitPicture(const TerminalDisplay& display, int width, int height);

// The columns and rows of a character-cell picture in the window, one row
// left for the cursor: no more than `columns` x `rows`, the most the picture
// can use, and no fewer than a tenth of those.
PictureSize fitCells(const TerminalDisplay& display, int columns, int rows);

#endif
