#include "display/screen_display.h"

#include <string>
#include <string_view>

#include "escapes/sequences.h"
#include "host/streams.h"
#include "picture/shown_picture.h"

namespace {

using ShownOn = ScreenDisplay::ShownOn;

std::string pictureBytes(const ScreenDisplay& display, const GraphicsScreen& screen);

// The console the picture is written to while it is shown; null while none.
ConsoleOutput* shownConsole(ScreenDisplay& display) {
  if (display.shownOn == ShownOn::Dialogue) return &display.console->out;
  if (display.shownOn == ShownOn::ControllingTerminal) return &display.controllingTerminal;
  return nullptr;
}

// The console whose terminal shows the picture: the dialogue's when its
// output is a terminal; when only its input is, the controlling terminal,
// opened for the plot; otherwise none.
ShownOn terminalConsole(ScreenDisplay& display) {
  Console& dialogue = *display.console;
  if (dialogue.out.outputIsTerminal || !dialogue.inputIsTerminal) return ShownOn::Dialogue;
  int stream = openControllingTerminal();
  if (stream == noStream) return ShownOn::Nowhere;
  ConsoleOutput& controlling = display.controllingTerminal;
  controlling = ConsoleOutput{};
  openConsoleOutput(controlling, stream, dialogue.out.errorFd);
  controlling.exitProcess = dialogue.out.exitProcess;
  // The transcript is the output, and it is whole: a terminal that refuses
  // the picture (one hung up, say) only shows no more of it.
  controlling.outputMayEnd = true;
  return ShownOn::ControllingTerminal;
}

// Closes the controlling terminal when it was opened for the picture.
void closeShownOn(ScreenDisplay& display) {
  ConsoleOutput& controlling = display.controllingTerminal;
  if (display.shownOn == ShownOn::ControllingTerminal) {
    flushOutput(controlling);
    closeStream(controlling.outputFd);
    controlling.outputFd = noStream;
  }
  display.shownOn = ShownOn::Nowhere;
}

// Takes the terminal the screen is shown on, unless it is taken already or
// the display shows nothing; false when there is none to take.
bool takeShownTerminal(ScreenDisplay& display) {
  if (display.console == nullptr || display.shownOn != ShownOn::Nowhere) return true;
  display.shownOn = terminalConsole(display);
  ConsoleOutput* shown = shownConsole(display);
  if (shown != nullptr && takeTerminal(display.terminal, display.taken, *shown, *display.console,
                                       display.answerWaitMs))
    return true;
  closeShownOn(display);
  return false;
}

}  // namespace

bool setDisplayMode(ScreenDisplay& display, GraphicsScreen& screen, std::int16_t mode) {
  if (mode == startupMode) {
    setVideoMode(screen, mode);
    if (ConsoleOutput* shown = shownConsole(display)) {
      giveTerminalBack(display.terminal, display.taken, *shown);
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
  if (!screen.graphics || !takeShownTerminal(display)) return;
  if (ConsoleOutput* shown = shownConsole(display))
    sendPicture(display.taken, *shown, pictureBytes(display, screen));
}

void awaitClosingLine(ScreenDisplay& display, const GraphicsScreen& screen) {
  ConsoleOutput* shownOn = shownConsole(display);
  if (!screen.graphics || shownOn == nullptr) return;
  ConsoleOutput& shown = *shownOn;
  while (!awaitInputOrRedraw(*display.console)) {
    if (!takeRedrawRequest(display.terminal, shown)) continue;
    sendPicture(display.taken, shown, pictureBytes(display, screen));
  }
}

namespace {

// The screen as the terminal's presentation shows it, for the window as it is
// now, with the cursor placed for it.
std::string pictureBytes(const ScreenDisplay& display, const GraphicsScreen& screen) {
  ShownPicture shown = pictureForWindow(screen, display.terminal, display.markColour);
  switch (shown.form) {
    case PictureForm::Image:  // drawn from the cursor
      return std::string(sequence::cursorHome) + shown.bytes;
    case PictureForm::TooSmall:  // the cursor waits on the row below the line, where there is one
      return std::string(sequence::resetAttributes) + std::string(sequence::cursorHome) +
             shown.bytes +
             std::string(shown.rowBelow ? sequence::secondRowStart : std::string_view{});
    case PictureForm::Cells:
    case PictureForm::Text:
    case PictureForm::None:
      break;
  }
  return shown.bytes;
}

}  // namespace
