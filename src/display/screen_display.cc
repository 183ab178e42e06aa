#include "display/screen_display.h"

#include <string>

#include "display/cell_picture.h"
#include "display/kitty_graphics.h"
#include "display/png_encoder.h"
#include "display/reduced_picture.h"
#include "display/sixel.h"

namespace {

std::string pictureBytes(const ScreenDisplay& display, const GraphicsScreen& screen);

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
  writeBytes(*display.console, pictureBytes(display, screen));
  flushOutput(*display.console);
}

void awaitClosingLine(ScreenDisplay& display, const GraphicsScreen& screen) {
  if (!screen.graphics || display.console == nullptr) return;
  Console& console = *display.console;
  while (!awaitInputOrRedraw(console)) {
    if (!takeRedrawRequest(display.terminal, console)) continue;
    writeBytes(console, pictureBytes(display, screen));
    flushOutput(console);
  }
}

namespace {

// The line shown instead of a picture in a window too small for it, cut to
// the window's width less one column, so that it never wraps.
std::string tooSmallLine(const TerminalDisplay& terminal) {
  std::string line = tooSmallForThePicture;
  if (terminal.columns - 1 < static_cast<int>(line.size()))
    line.resize(static_cast<std::size_t>(terminal.columns > 1 ? terminal.columns - 1 : 0));
  return line;
}

// The screen as the terminal's presentation shows it, for the window as it is now.
std::string pictureBytes(const ScreenDisplay& shown, const GraphicsScreen& screen) {
  const TerminalDisplay& display = shown.terminal;
  const int markColour = shown.markColour != 0 ? shown.markColour : -1;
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
    CellPicture picture = composeCellPicture(screen, cells.width, cells.height, glyphs, markColour);
    if (picture.fits)
      bytes = cellPictureBytes(picture, screen.palette);
    else  // the cursor waits on the row below the line
      bytes = "\033[0m\033[H" + tooSmallLine(display) + "\033[2;1H";
  } else if (display.presentation == Presentation::PlainText) {
    // One column less, so that a full line never wraps on its own.
    PictureSize cells = fitCells(display, maxCellColumns, maxCellRows);
    CellPicture picture = composeCellPicture(screen, cells.width - 1, cells.height,
                                             CellGlyphs::Ascii, markColour);
    bytes = picture.fits ? cellPictureText(picture) : tooSmallLine(display) + "\r\n";
  }
  return bytes;
}

}  // namespace
