// The terminal while it shows a picture: taken over from the dialogue, and
// given back exactly as it was, also when the program ends or is ended by a
// signal meanwhile.
#ifndef VARNIX_DISPLAY_TERMINAL_DISPLAY_H
#define VARNIX_DISPLAY_TERMINAL_DISPLAY_H

#include <cstdint>

#include "console/console.h"
#include "picture/terminal_window.h"
#include "host/terminal.h"

// What the environment says of the terminal before it is asked anything.
struct TerminalSetting {
  bool dumb;  // TERM unset, empty or "dumb"
  bool utf8;  // the character set of the locale (LC_ALL, LC_CTYPE, LANG) is UTF-8
};

TerminalSetting terminalSetting(const TerminalEnvironment& environment);

// The one place the presentation is chosen: from the setting, and for a
// terminal that was asked, from whether its answers offer the kitty graphics
// protocol or sixel graphics, in that order of preference.
Presentation choosePresentation(TerminalSetting setting, bool kitty, bool sixel);

// What giving the terminal back has to undo besides its modes, from
// takeTerminal until giveTerminalBack. Every field zero: nothing.
struct TerminalTaken {
  bool cursorShown;  // the cursor was shown before
  bool keptPicture;  // the terminal may keep a picture of ours
  bool sending;      // a picture is being sent: a way out cuts it short
  Presentation presentation;
};

// How long the answers are awaited at most. Every terminal answers the
// device attributes at once; this only guards against one that never does.
// A tenth of a second is too short for some.
inline constexpr int defaultAnswerWaitMs = 500;

// Asks the terminal that `shown` writes to what it can show, then clears it
// and hides the cursor; a dumb terminal is neither asked nor cleared. The
// dialogue's text goes out first; the answers are read from the dialogue's
// input when that is the same terminal, awaited `answerWaitMs` at most (0:
// defaultAnswerWaitMs), and what the user typed meanwhile is left to the
// dialogue. False, with not a byte written, when `shown` does not write to a
// terminal. `shown` may be the dialogue's console.
bool takeTerminal(TerminalDisplay& display, TerminalTaken& taken, ConsoleOutput& shown,
                  Console& dialogue, int answerWaitMs = 0);

// Sends the bytes of a picture; a way out of the program while they are on
// their way ends the picture before the terminal is given back.
void sendPicture(TerminalTaken& taken, ConsoleOutput& shown, std::string_view bytes);

// Clears the screen and gives the terminal back as it was before takeTerminal.
void giveTerminalBack(TerminalDisplay& display, const TerminalTaken& taken, ConsoleOutput& shown);

// While the terminal is taken, a stop from the keyboard gives it back as it
// was before the program stops, and takes it again when the program
// continues; that, and a change of the window's size, ask for the picture
// again. True, with the window's new size read and the screen cleared, when
// it is to be sent again; the request is then taken.
bool takeRedrawRequest(TerminalDisplay& display, ConsoleOutput& shown);

// Waits until the console's next line can be read; false when the picture
// may have been asked for again first (takeRedrawRequest tells).
bool awaitInputOrRedraw(Console& console);

#endif
