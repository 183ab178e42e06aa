// The screen as a picture for the terminal's window: which form it takes
// there and its bytes, at the size the window gives it.
#ifndef VARNIX_PICTURE_SHOWN_PICTURE_H
#define VARNIX_PICTURE_SHOWN_PICTURE_H

#include <cstdint>
#include <string>

#include "graphics/screen.h"
#include "picture/terminal_window.h"

enum class PictureForm : std::uint8_t {
  None,      // nothing to show: the terminal is the dialogue's
  Image,     // a kitty or sixel picture, drawn from the cursor on the top-left cell
  Cells,     // a character-cell picture, which places its cells itself
  Text,      // plain lines of text, each ended by CR LF, or the too-small line so ended
  TooSmall,  // the line that says the window is too small, alone, from the top-left cell
};

struct ShownPicture {
  PictureForm form;
  std::string bytes;
  // Where the picture leaves the cursor in the window: on a row of its own
  // below the too-small line, when the window has one.
  bool rowBelow;
};

// The screen as the window's presentation shows it, for the window as it is
// now. `markColour`: the colour of the marks, which an ASCII picture shows by
// a character of their own; 0 none.
ShownPicture pictureForWindow(const GraphicsScreen& screen, const TerminalDisplay& window,
                              std::uint8_t markColour);

#endif
