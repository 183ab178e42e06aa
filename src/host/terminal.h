// The terminal: its modes, its window, what the environment says of it, the
// notices of job control and window changes, and giving it back on every
// path that ends the program. A port supplies every function declared here;
// on a system without terminal modes or job control they do what is said of
// a terminal that has none (a save that fails, no notices).
#ifndef VARNIX_HOST_TERMINAL_H
#define VARNIX_HOST_TERMINAL_H

#include <cstddef>
#include <string>
#include <string_view>

// A terminal's modes as the system keeps them: saved, changed and given back
// whole. Only the host looks inside, copying its own record in and out.
struct TerminalModes {
  alignas(16) unsigned char state[128];
};

// False when the stream is no terminal.
bool saveTerminalModes(int stream, TerminalModes& modes);

// Sets the modes at once, keeping what was typed and not yet read.
void setTerminalModes(int stream, const TerminalModes& modes);

// The modes while the program's picture is shown: nothing typed is shown
// and lines are still read whole; where the terminal has switches for them
// (a Windows console), escape sequences are taken, keys and the terminal's
// answers come as escape sequences, and the output is UTF-8.
TerminalModes pictureModes(const TerminalModes& modes);

// The modes with line input off: bytes read one by one as they come, a read
// answering at once when nothing has come.
TerminalModes withoutLineInput(const TerminalModes& modes);

inline constexpr int noKey = -1;

// The editing keys of line input under the modes, each a byte or noKey.
struct TerminalKeys {
  int endOfFile;
  int erase;
  int kill;
  int endOfLine;
};
TerminalKeys terminalKeys(const TerminalModes& modes);

// Are both streams the same terminal?
bool sameTerminal(int a, int b);

// The window, each value 0 where the system does not tell it.
struct WindowSize {
  int rows, columns;            // in character cells
  int pixelWidth, pixelHeight;  // in pixels
};
WindowSize windowSize(int stream);

// What the environment says of the terminal before it is asked anything.
struct TerminalEnvironment {
  std::string term;  // the terminal's type name (TERM); empty when not set
  bool utf8;         // the character set of the user's locale is UTF-8
};
TerminalEnvironment terminalEnvironment();

// What is written to the terminal when it is given back on a way out, after
// its modes: the pieces in order, never waiting for the terminal. Empty
// pieces are passed over. When the terminal does not take a piece whole (it
// has stopped reading and its buffer is full), what it has not yet read is
// dropped, and `afterDrop` (which ends whatever the drop cut short) and the
// pieces after the first follow. The views must outlive the hold (constant
// texts).
inline constexpr std::size_t giveBackPieces = 4;
struct GiveBackBytes {
  std::string_view onEnding[giveBackPieces];  // an ending signal, a stop, std::terminate
  std::string_view atExit[giveBackPieces];    // exit, where the screen stays
  std::string_view afterDrop;                 // in place of the first piece after a drop
};

// Takes the terminal on `stream` for the program: from now until
// releaseTerminal every path that ends the program (the signals that end it,
// exit, std::terminate) sets `saved` back and writes the bytes first, and
// then ends as it would have.
void holdTerminal(int stream, const TerminalModes& saved, const GiveBackBytes& bytes);

// Replaces the bytes while the terminal is held.
void setGiveBackBytes(const GiveBackBytes& bytes);

// From now until releaseTerminal a stop (from the keyboard, or a read or a
// write of the terminal from the background: SIGTSTP, SIGTTIN, SIGTTOU)
// gives the terminal back as an ending does and stops the program;
// continued in the foreground, the program sets `shown` and writes
// `retake`. A window change and such a continue are noticed. Called again
// while watching, it only changes `shown` and `retake`; the notices stay.
void watchJobControl(const TerminalModes& shown, std::string_view retake);

// Sets the saved modes back and ends the hold and the watch.
void releaseTerminal();

struct TerminalNotices {
  bool windowChanged;
  bool continued;  // the terminal was taken again after a stop
};

// The notices raised since the last call, each taken once; none while the
// terminal is not held (given back by a stop), which keeps them.
TerminalNotices takeTerminalNotices();

// Waits until `stream` can be read; false when a notice came first, or was
// already waiting. Without a watch it only waits.
bool awaitInputOrNotice(int stream);

#endif
