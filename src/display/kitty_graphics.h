// The terminal graphics protocol that takes PNG pictures in escape-coded
// chunks: the reply to the question whether a terminal speaks it, and the
// size the picture is sent at and placed in. The question and the deletion
// are in display/sequences.h, the picture's bytes in picture/kitty_picture.h.
#ifndef VARNIX_DISPLAY_KITTY_GRAPHICS_H
#define VARNIX_DISPLAY_KITTY_GRAPHICS_H

#include <string_view>

#include "display/sequences.h"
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

// The size in pixels to send a `width` x `height` picture at: the window's
// pixels under the cells where they are fewer, so that the picture is reduced
// as a sixel picture is, keeping every one-pixel line, where a terminal's own
// scaling down would drop some, but never below a tenth of the picture each
// way; otherwise the picture's own size.
PictureSize kittyPictureSize(const TerminalDisplay& display, CellPlacement cells, int width,
                             int height);

#endif
