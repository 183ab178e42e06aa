// The terminal graphics protocol that takes PNG pictures in escape-coded
// chunks: the reply to the question whether a terminal speaks it. The
// question and the deletion are in escapes/sequences.h, the picture's bytes
// in picture/kitty_picture.h, its size in picture/terminal_window.h.
#ifndef VARNIX_DISPLAY_KITTY_GRAPHICS_H
#define VARNIX_DISPLAY_KITTY_GRAPHICS_H

#include <string_view>

#include "picture/kitty_picture.h"

// Whether `answer` (the text between ESC _ and ESC \) is the terminal's reply
// to our id; `ok` tells whether it says "OK".
bool isKittyReply(std::string_view answer, bool& ok);

#endif
