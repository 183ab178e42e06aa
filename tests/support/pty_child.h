// A function of the test run in a child process on a pseudo-terminal, with
// the test playing the terminal.
#ifndef VARNIX_TESTS_SUPPORT_PTY_CHILD_H
#define VARNIX_TESTS_SUPPORT_PTY_CHILD_H

#include <termios.h>

#include <functional>
#include <string>

#include "support/program.h"

struct PtyWindow {
  unsigned short rows = 24, columns = 80;
  unsigned short pixelWidth = 0, pixelHeight = 0;  // 0: the terminal does not tell
};

struct ChildOnPty {
  PtySession session;  // the terminal's side; session.pid is the child
  int slave = -1;      // kept open here, to read the terminal's modes at any time
  int keepOpen = -1;   // a second master, so that the terminal outlives `finish`
  int report = -1;     // what the child wrote to the descriptor given to it
  int output = -1;     // the child's standard output, when redirected away from the terminal
  termios initial{};   // the terminal's modes before the child started
};

// Runs `body(reportFd)` in a child whose standard input, output and error
// are a new pseudo-terminal, its controlling terminal (standard output a
// pipe instead when `redirectOutput`), with TERM=xterm and LC_ALL=C.UTF-8;
// the child ends with the body's result.
ChildOnPty startChildOnPty(const std::function<int(int)>& body, PtyWindow window = {},
                           bool redirectOutput = false);

// After `finish`: everything the child reported, and what it wrote to a
// redirected standard output.
std::string readToEnd(int& fd);

// The terminal's modes now.
termios terminalModes(const ChildOnPty& child);

// Waits until the process waits for input (in pselect, as the plot does for
// its closing line): a picture seen whole has then been sent whole, and a
// signal from now on finds no picture on its way. False on time-out.
bool waitUntilAwaitingInput(pid_t pid, int timeoutMs = 5000);

// Waits until the process is inside the system call `number` (SYS_write,
// say: it waits for a terminal that does not read); false on time-out.
bool waitUntilInSystemCall(pid_t pid, long number, int timeoutMs = 5000);

// Closes what the parent still holds of the child's terminal.
void closeChild(ChildOnPty& child);

#endif
