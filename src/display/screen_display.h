// The graphics screen shown in the user's terminal: the terminal taken when
// the graphics mode is set or the screen is first shown, and given back with
// the start-up mode; the picture sent in the terminal's presentation, and
// sent again while the line that closes it is awaited.
#ifndef VARNIX_DISPLAY_SCREEN_DISPLAY_H
#define VARNIX_DISPLAY_SCREEN_DISPLAY_H

#include <cstdint>

#include "console/console.h"
#include "display/terminal_display.h"
#include "graphics/screen.h"

// Every field zero is a display that shows nothing, for a screen drawn in
// memory only.
struct ScreenDisplay {
  // The dialogue's console: the screen is shown on its terminal, or, where
  // its output goes elsewhere but its input is at a terminal, on the
  // controlling terminal. Null: nowhere.
  Console* console;
  TerminalDisplay terminal;
  // The colour of the marks, which an ASCII picture shows by a character of
  // their own; 0: none.
  std::uint8_t markColour = 0;
  // How long the terminal's answers are awaited when it is taken; 0:
  // defaultAnswerWaitMs.
  int answerWaitMs = 0;
  // private: the console the picture is written to while it is shown, and
  // what giving its terminal back has to undo.
  enum class ShownOn : std::uint8_t { Nowhere, Dialogue, ControllingTerminal };
  ShownOn shownOn = ShownOn::Nowhere;
  TerminalTaken taken{};
  // private: the controlling terminal, written to while a picture is shown
  // there.
  ConsoleOutput controllingTerminal{};
};

// setVideoMode of the screen, with the terminal taken for the graphics mode
// and given back for the start-up mode. False when the mode cannot be set:
// an unknown mode, or a display with no terminal to show it on.
bool setDisplayMode(ScreenDisplay& display, GraphicsScreen& screen, std::int16_t mode);

// Puts the picture drawn so far on the terminal, taking the terminal first
// as the graphics mode of setDisplayMode does where it is not yet taken.
void showScreen(ScreenDisplay& display, const GraphicsScreen& screen);

// Returns when the line that closes the plot can be read, having sent the
// picture again whenever a stop and continue or a window change asked for it.
void awaitClosingLine(ScreenDisplay& display, const GraphicsScreen& screen);

#endif
