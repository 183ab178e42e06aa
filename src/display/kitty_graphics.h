// The terminal graphics protocol that takes PNG pictures in escape-coded
// chunks: the reply to the question whether a terminal speaks it, and the
// size the picture is sent at and how it is placed. The question and the
// deletion are in escapes/sequences.h, the picture's bytes in
// picture/kitty_picture.h.
#ifndef VARNIX_DISPLAY_KITTY_GRAPHICS_H
#define VARNIX_DISPLAY_KITTY_GRAPHICS_H

#include <string_view>

#include "display/terminal_window.h"
#include "picture/kitty_picture.h"

// Whether `answer` (the text between ESC _ and ESC \) is the terminal's reply
// to our id; `ok` tells whether it says "OK".
bool isKittyReply(std::string_view answer, bool& ok);

// The largest size in cells that keeps a `width` x `height` picture's shape
// within the window less its last row, which stays for the cursor. Cells are
// taken as twice as high as wide when the window's size in pixels is not
// known or not sane (terminal_window.h).
CellPlacement fitPictureInCells(const TerminalDisplay& display, int width, int height);

// A picture as the terminal is to show it, from the top-left cell.
struct KittyPicture {
  PictureSize size;     // in pixels, as sent
  CellPlacement cells;  // the cells it covers, at most the window less its last row
  bool scaled;          // scaled by the terminal to fill `cells`; otherwise at its own size
};

// How a `width` x `height` picture is shown: where the window's size in
// pixels is known, at its own size, as large as fitPlacedPicture allows,
// which keeps its shape to within a pixel; otherwise at full size, scaled by
// the terminal to the cells fitPictureInCells gives.
KittyPicture fitKittyPicture(const TerminalDisplay& display, int width, int height);

#endif
