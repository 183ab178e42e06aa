#include "display/screen_display.h"

#include <string>
#include <string_view>

#include "display/cell_picture.h"
#include "display/kitty_graphics.h"
#include "display/png_encoder.h"
#include "display/reduced_picture.h"
#include "display/sixel.h"

namespace {

// A sixel picture is drawn from the cursor, put first at the top-left cell.
constexpr std::string_view cursorToTopLeft = "\033[H";

std::string pictureBytes(const TerminalDisplay& display, const GraphicsScreen& screen);

}  // namespace

bool setDisplayMode(ScreenDisplay& display, GraphicsScreen& screen, std::int16_t mode) {
  if (mode == startupMode) {
    setVideoMode(screen, mode);
    if (display.console != nullptr) giveTerminalBack(display.terminal, *display.console);
    return true;
  }
  if (mode != graphicsMode) return false;
  // A screen shown on a console needs that console to be a terminal.
  if (display.console != nullptr && !takeTerminal(display.terminal, *display.console)) {
    screen.graphics = false;
    return false;
  }
  return setVideoMode(screen, mode);
}

void showScreen(ScreenDisplay& display, const GraphicsScreen& screen) {
  if (!screen.graphics || display.console == nullptr) return;
  sendPicture(*display.console, pictureBytes(display.terminal, screen));
}

void awaitClosingLine(ScreenDisplay& display, const GraphicsScreen& screen) {
  if (!screen.graphics || display.console == nullptr) return;
  Console& console = *display.console;
  while (!awaitInputOrRedraw(console)) {
    if (!takeRedrawRequest(display.terminal, console)) continue;
    sendPicture(console, pictureBytes(display.terminal, screen));
  }
}

namespace {

// The screen as the terminal's presentation shows it, for the window as it is now.
std::string pictureBytes(const TerminalDisplay& display, const GraphicsScreen& screen) {
  std::string bytes;
  if (display.presentation == Presentation::Kitty) {
    CellPlacement cells = fitPictureInCells(display, screenWidth, screenHeight);
    PictureSize size = kittyPictureSize(display, cells, screenWidth, screenHeight);
    IndexedPicture picture = reducePicture(screen, size.width, size.height, true);
    bytes = kittyPictureBytes(encodePng(picture, screen.palette), cells);
  } else if (display.presentation == Presentation::Sixel) {
    PictureSize size = fitPicture(display, screenWidth, screenHeight);
    bytes = cursorToTopLeft;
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
