// A host kept in memory, for tests of the console and the display without a
// child process: the three streams as bytes in and bytes out, a terminal
// with a chosen window that answers with chosen bytes at chosen times, and
// notices raised on cue. Time is the host's own: a wait for input that no
// byte ends in time passes its whole length at once.
#ifndef VARNIX_TESTS_MEMORY_HOST_MEMORY_HOST_H
#define VARNIX_TESTS_MEMORY_HOST_MEMORY_HOST_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/real.h"
#include "host/shown_plot.h"
#include "host/terminal.h"

// Bytes that reach the input at a time, in milliseconds of the host's clock.
struct TimedBytes {
  int atMs;
  std::string bytes;
};

// A plot handed over as it was shown: its PNG file and its values.
struct ShownPlot {
  std::string png;
  std::vector<Real> values;
};

// A run handed over at its end, copied.
struct HandedRun {
  EndedRunOutcome outcome;
  std::int32_t lastGeneration;
  Real q;
  std::int32_t N;
  Real W0, W1, W2, F;
  std::string dataLine;
  std::vector<Real> values;
};

struct TimedNotice {
  int atMs;
  TerminalNotices notices;
  WindowSize window;  // the window from then on
};

struct MemoryHost {
  bool terminal[3];  // is stream 0, 1, 2 a terminal (one and the same)?
  // The controlling terminal, the same terminal again: whether there is one,
  // whether it is open (as stream 3), and what was written to it.
  bool hasControllingTerminal;
  bool controllingOpen;
  std::string controllingOutput;
  std::vector<TimedBytes> input;  // in order of time
  std::size_t nextInput;
  std::size_t inputTaken;  // of the next entry's bytes
  std::string output[3];   // what was written to each stream
  bool refusesOutput;      // every write to stream 1 is refused
  bool controllingRefuses;  // every write to the controlling terminal is refused (hung up)

  int nowMs;
  WindowSize window;
  TerminalEnvironment environment;
  std::vector<TimedNotice> notices;
  std::size_t nextNotice;
  TerminalNotices raised;

  bool held;       // between holdTerminal and releaseTerminal
  bool watched;    // between watchJobControl and releaseTerminal
  bool lineInput;  // the terminal's modes now
  bool echo;
  std::vector<std::string> modeLog;  // "echo off", "line input off", "given back", in order

  std::map<std::string, std::string> files;
  std::string program;

  bool takesPlots;  // the plots shown are handed over, as to the web page
  std::vector<ShownPlot> shownPlots;
  bool takesRuns;  // the runs that end are handed over, as to the web page
  std::vector<HandedRun> endedRuns;
};

// The one host, every field as after resetMemoryHost.
MemoryHost& memoryHost();

// Streams 0 to 2 one terminal with line input and echo, the program's
// controlling terminal, a window of 24 x 80 cells and no pixels, TERM xterm
// in UTF-8, nothing typed, the clock at 0.
void resetMemoryHost();

#endif
