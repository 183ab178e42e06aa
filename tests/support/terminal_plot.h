// A plot shown in a real terminal: the test plays the terminal on the master
// side of a pseudo-terminal, the plot runs in a child process on its slave.
#ifndef VARNIX_TESTS_SUPPORT_TERMINAL_PLOT_H
#define VARNIX_TESTS_SUPPORT_TERMINAL_PLOT_H

#include <string>
#include <string_view>

#include "support/pty_child.h"

inline constexpr std::string_view question = "\033[c";
inline constexpr std::string_view sixelEnd = "\033\\";
// A picture sent whole needs no string terminator after it.
inline constexpr std::string_view givenBack = "\033[0m\033[H\033[2J\033[?25h";

// The plot's sequence on the child's terminal: the graphics mode, the scene,
// the picture, one line read, the start-up mode. Reports whether the mode
// was set and the line that was read.
int plotOnTerminal(int report);

// What the child reported, after it has ended.
struct Ending {
  int status;
  std::string report;
  std::string shown;  // every byte the terminal received
};
Ending endChild(ChildOnPty& child);

// Ends the child as endChild does, expects its status and report and the
// terminal's modes as before it started, and closes the terminal.
void expectEndedAndGivenBack(ChildOnPty& child, int status, std::string_view report);

// The sixel picture in what the terminal received, and what followed it.
std::string sixelOf(const std::string& shown);
std::string afterSixel(const std::string& shown);

#endif
