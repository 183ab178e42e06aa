// The terminal graphics protocol that takes PNG pictures in escape-coded
// chunks: the question whether a terminal speaks it, the picture sent and
// placed in cells, and its deletion.
#ifndef VARNIX_DISPLAY_KITTY_GRAPHICS_H
#define VARNIX_DISPLAY_KITTY_GRAPHICS_H

#include <cstddef>
#include <string>
#include <string_view>

#include "display/terminal_window.h"

// Our image id: the question, the picture and its deletion all carry it.
inline constexpr std::string_view kittyImageId = "31";

// Asks the terminal to check a 1 x 1 picture without keeping it; a terminal
// that speaks the protocol answers "OK" to our id.
inline constexpr std::string_view kittyQuery = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";

// Deletes our picture and frees its data; the terminal does not answer.
inline constexpr std::string_view kittyDelete = "\033_Ga=d,d=I,i=31,q=2\033\\";

// Ends a transmission cut short in the middle of a chunk: the chunk's string
// terminator, then an empty last chunk, without which the terminal would
// take the next picture's data as more of it. Sent only after a picture was
// cut short: anywhere else the terminator stands outside a control string.
inline constexpr std::string_view endString = "\033\\";
inline constexpr std::string_view kittyCutShortEnd = "\033\\\033_Gm=0,q=2;\033\\";

inline constexpr std::size_t kittyChunkSize = 4096;  // base64 bytes in one chunk, at most

// Whether `answer` (the text between ESC _ and ESC \) is the terminal's reply
// to our id; `ok` tells whether it says "OK".
bool isKittyReply(std::string_view answer, bool& ok);

struct CellPlacement {
  int columns, rows;
};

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

// The PNG file `png` sent as our picture, placed at the top-left cell and
// scaled by the terminal to `cells`; then the cursor on the row below it,
// where the window has one (`rowBelow`). Every chunk asks the terminal not
// to answer, so no reply reaches the input.
std::string kittyPictureBytes(std::string_view png, CellPlacement cells, bool rowBelow = true);

// private, for the tests
std::string base64(std::string_view bytes);

#endif
