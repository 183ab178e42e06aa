// Switching between the start-up mode and the graphics mode, and showing the
// screen on the terminal.
#include <string>

#include "plot/cell_picture.h"
#include "plot/graphics.h"
#include "plot/kitty_graphics.h"
#include "plot/png_encoder.h"
#include "plot/reduced_picture.h"
#include "plot/sixel.h"
#include "plot/terminal_display.h"

namespace {

std::string pictureBytes(const GraphicsScreen& screen);

}  // namespace

bool setVideoMode(GraphicsScreen& screen, std::int16_t mode) {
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
  if (!screen.graphics || screen.console == nullptr) return;
  writeBytes(*screen.console, pictureBytes(screen));
  flushOutput(*screen.console);
}

void awaitClosingLine(GraphicsScreen& screen) {
  if (!screen.graphics || screen.console == nullptr) return;
  Console& console = *screen.console;
  while (!awaitInputOrRedraw(console)) {
    if (!takeRedrawRequest(screen.display, console)) continue;
    writeBytes(console, pictureBytes(screen));
    flushOutput(console);
  }
}

namespace {

// The screen as the terminal's presentation shows it, for the window as it is now.
std::string pictureBytes(const GraphicsScreen& screen) {
  const TerminalDisplay& display = screen.display;
  std::string bytes;
  if (display.presentation == Presentation::Kitty) {
    CellPlacement cells = fitPictureInCells(display, screenWidth, screenHeight);
    PictureSize size = kittyPictureSize(display, cells, screenWidth, screenHeight);
    IndexedPicture picture = reducePicture(screen, size.width, size.height, true);
    bytes = kittyPictureBytes(encodePng(picture, screen.palette), cells);
  } else if (display.presentation == Presentation::Sixel) {
    PictureSize size = fitPicture(display, screenWidth, screenHeight);
    bytes = "\033[H";
    bytes += encodeSixel(reducePicture(screen, size.width, size.height, true), screen.palette);
  } else if (display.presentation == Presentation::Cells ||
             display.presentation == Presentation::AsciiCells) {
    PictureSize cells = fitCells(display, maxCellColumns, maxCellRows);
    CellGlyphs glyphs =
        display.presentation == Presentation::Cells ? CellGlyphs::Braille : CellGlyphs::Ascii;
    bytes = cellPictureBytes(composeCellPicture(screen, cells.width, cells.height, glyphs),
                             screen.palette);
  } else if (display.presentation == Presentation::PlainText) {
    // One column less, so that a full line never wraps on its own.
    PictureSize cells = fitCells(display, maxCellColumns, maxCellRows);
    int columns = cells.width > 1 ? cells.width - 1 : 1;
    bytes = cellPictureText(composeCellPicture(screen, columns, cells.height, CellGlyphs::Ascii));
  }
  return bytes;
}

}  // namespace
