#include "display/screen_display.h"

#include <string>
#include <string_view>

#include "display/kitty_graphics.h"
#include "escapes/sequences.h"
#include "host/streams.h"
#include "picture/cell_picture.h"
#include "picture/png_encoder.h"
#include "picture/reduced_picture.h"
#include "picture/sixel.h"

namespace {

std::string pictureBytes(const ScreenDisplay& display, const GraphicsScreen& screen);

// The console whose terminal shows the picture: the dialogue's when its
// output is a terminal; when only its input is, the controlling terminal,
// opened for the plot; otherwise none.
ConsoleOutput* terminalConsole(ScreenDisplay& display) {
  Console& dialogue = *display.console;
  if (dialogue.out.outputIsTerminal || !dialogue.inputIsTerminal) return &dialogue.out;
  int stream = openControllingTerminal();
  if (stream == noStream) return nullptr;
  ConsoleOutput& controlling = display.controllingTerminal;
  controlling = ConsoleOutput{};
  openConsoleOutput(controlling, stream, dialogue.out.errorFd);
  controlling.exitProcess = dialogue.out.exitProcess;
  // The transcript is the output, and it is whole: a terminal that refuses
  // the picture (one hung up, say) only shows no more of it.
  controlling.outputMayEnd = true;
  return &controlling;
}

// Closes the controlling terminal when it was opened for the picture.
void closeShownOn(ScreenDisplay& display) {
  ConsoleOutput& controlling = display.controllingTerminal;
  if (display.shownOn == &controlling) {
    flushOutput(controlling);
    closeStream(controlling.outputFd);
    controlling.outputFd = noStream;
  }
  display.shownOn = nullptr;
}

// Takes the terminal the screen is shown on, unless it is taken already or
// the display shows nothing; false when there is none to take.
bool takeShownTerminal(ScreenDisplay& display) {
  if (display.console == nullptr || display.shownOn != nullptr) return true;
  display.shownOn = terminalConsole(display);
  if (display.shownOn != nullptr &&
      takeTerminal(display.terminal, display.taken, *display.shownOn, *display.console,
                   display.answerWaitMs))
    return true;
  closeShownOn(display);
  return false;
}

}  // namespace

bool setDisplayMode(ScreenDisplay& display, GraphicsScreen& screen, std::int16_t mode) {
  if (mode == startupMode) {
    setVideoMode(screen, mode);
    if (display.shownOn != nullptr) {
      giveTerminalBack(display.terminal, display.taken, *display.shownOn);
      closeShownOn(display);
    }
    return true;
  }
  if (mode != graphicsMode) return false;
  if (!takeShownTerminal(display)) {
    screen.graphics = false;
    return false;
  }
  return setVideoMode(screen, mode);
}

void showScreen(ScreenDisplay& display, const GraphicsScreen& screen) {
  if (!screen.graphics || !takeShownTerminal(display) || display.shownOn == nullptr) return;
  sendPicture(display.taken, *display.shownOn, pictureBytes(display, screen));
}

void awaitClosingLine(ScreenDisplay& display, const GraphicsScreen& screen) {
  if (!screen.graphics || display.shownOn == nullptr) return;
  ConsoleOutput& shown = *display.shownOn;
  while (!awaitInputOrRedraw(*display.console)) {
    if (!takeRedrawRequest(display.terminal, shown)) continue;
    sendPicture(display.taken, shown, pictureBytes(display, screen));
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

// The screen as a picture of `size`: enlarged by a whole factor, or reduced
// with its texts kept at their own size.
IndexedPicture pictureOfSize(const GraphicsScreen& screen, PictureSize size) {
  if (size.width > screenWidth)
    return enlargePicture(reducePicture(screen, screenWidth, screenHeight, true),
                          size.width / screenWidth);
  return reduceKeepingTexts(screen, size.width, size.height);
}

// The screen as the terminal's presentation shows it, for the window as it is now.
std::string pictureBytes(const ScreenDisplay& shown, const GraphicsScreen& screen) {
  const TerminalDisplay& display = shown.terminal;
  const int markColour = shown.markColour != 0 ? shown.markColour : -1;
  std::string bytes;
  if (display.presentation == Presentation::Kitty) {
    KittyPicture shown = fitKittyPicture(display, screenWidth, screenHeight);
    bytes = sequence::cursorHome;
    // In a window of one row the picture takes that row; the cursor stays.
    bytes += kittyPictureBytes(encodePng(pictureOfSize(screen, shown.size), screen.palette),
                               shown.cells, shown.scaled, shown.cells.rows < display.rows);
  } else if (display.presentation == Presentation::Sixel) {
    PictureSize size = fitPicture(display, screenWidth, screenHeight);
    bytes = sequence::cursorHome;  // a sixel picture is drawn from the cursor
    if (size.width > screenWidth)  // the screen's own pixels, each encoded as a block
      bytes += encodeSixel(reducePicture(screen, screenWidth, screenHeight, true), screen.palette,
                           size.width / screenWidth);
    else
      bytes += encodeSixel(pictureOfSize(screen, size), screen.palette);
  } else if (display.presentation == Presentation::Cells ||
             display.presentation == Presentation::AsciiCells) {
    PictureSize cells = fitCells(display, maxCellColumns, maxCellRows);
    CellGlyphs glyphs =
        display.presentation == Presentation::Cells ? CellGlyphs::Braille : CellGlyphs::Ascii;
    CellPicture picture = composeCellPicture(screen, cells.width, cells.height, glyphs, markColour);
    if (picture.fits)
      bytes = cellPictureBytes(picture, screen.palette);
    else  // the cursor waits on the row below the line, where there is one
      bytes = std::string(sequence::resetAttributes) + std::string(sequence::cursorHome) +
              tooSmallLine(display) +
              std::string(display.rows > 1 ? sequence::secondRowStart : std::string_view{});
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
