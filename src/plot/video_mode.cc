// Switching between the start-up mode and the graphics mode, and showing the
// screen on the terminal.
#include <string>

#include "plot/cell_picture.h"
#include "plot/graphics.h"
#include "plot/reduced_picture.h"
#include "plot/sixel.h"
#include "plot/terminal_display.h"

bool setVideoMode(GraphicsScreen& screen, std::int16_t mode) {
  recordCall(screen, GraphicsOperation::SetVideoMode, {mode});
  if (mode == startupMode) {
    screen.graphics = false;
    if (screen.console != nullptr) giveTerminalBack(screen.display, *screen.console);
    return true;
  }
  if (mode != graphicsMode) return false;
  // A screen shown on a console needs that console to be a terminal.
  if (screen.console != nullptr && !takeTerminal(screen.display, *screen.console)) {
    screen.graphics = false;
    return false;
  }
  screen.graphics = true;
  screen.pixels.fill(0);
  screen.textPixels.reset();
  screen.texts.clear();
  screen.palette = defaultPalette;
  screen.colour = 15;
  screen.x = 0;
  screen.y = 0;
  return true;
}

void showScreen(GraphicsScreen& screen) {
  recordCall(screen, GraphicsOperation::ShowScreen);
  if (!screen.graphics || screen.console == nullptr) return;
  const TerminalDisplay& display = screen.display;
  std::string bytes;
  if (display.presentation == Presentation::Sixel) {
    PictureSize size = fitPicture(display, screenWidth, screenHeight);
    bytes = "\033[H";
    bytes += encodeSixel(reducePicture(screen, size.width, size.height, true), screen.palette);
  } else if (display.presentation == Presentation::Cells) {
    PictureSize cells = fitCells(display, maxCellColumns, maxCellRows);
    bytes = cellPictureBytes(composeCellPicture(screen, cells.width, cells.height), screen.palette);
  }
  writeBytes(*screen.console, bytes);
  flushOutput(*screen.console);
}
