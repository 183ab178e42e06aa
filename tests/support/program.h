// Running the varnix binary in tests: redirected, or under a pseudo-terminal.
#ifndef VARNIX_TESTS_SUPPORT_PROGRAM_H
#define VARNIX_TESTS_SUPPORT_PROGRAM_H

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/sixel_decoder.h"

struct ProgramRun {
  std::string output;  // standard output, every byte
  std::string error;   // standard error
  int status;          // exit status, or 128 + signal
};

struct RunOptions {
  std::string outputPath;        // when set, standard output goes to this file
  bool closeOutput = false;      // start with standard output closed
  std::string workingDirectory;  // empty: a fresh empty directory
  bool closeInput = false;       // start with standard input closed
  long fileSizeLimit = -1;       // when set, the RLIMIT_FSIZE of the program
  long readOutputUpTo = -1;      // when set, the output pipe is closed after so many bytes
  int inputPauseMs = -1;         // when set, the input comes through a non-blocking pipe
                                 // after this pause
};

// Runs the program with `input` as its standard input (a file, not a terminal).
// The program starts with every signal at its default action, as from a shell.
ProgramRun runProgram(std::string_view input, const RunOptions& options = {});

// The program under a pseudo-terminal, driven like a person at a keyboard.
struct PtySession {
  pid_t pid = -1;
  int master = -1;
  std::string seen;                // everything the terminal has shown so far
  termios modesAtStart;            // the terminal's modes before the program started
  termios modesAtEnd;              // and after it ended (set by finish)
  std::string temporaryDirectory;  // made for the session; removed by finish
};

struct PtyOptions {
  std::string workingDirectory;  // empty: a fresh empty directory
  bool exactOutput = false;      // the terminal does not turn LF into CR LF
  std::string outputPath;        // when set, standard output goes to this file
  bool closeOutput = false;      // start with standard output closed
  std::string program;           // empty: the varnix binary of this build
  // Environment changes after TERM=xterm and LC_ALL=C.UTF-8: "NAME=value"
  // sets, "NAME" unsets.
  std::vector<std::string> environment;
  unsigned short rows = 24, columns = 80;
  // As a job-control shell runs a command: the program in a process group
  // of its own, the terminal's foreground group, below a parent that stays
  // in the session (so that a stop signal stops it).
  bool asJob = false;
};

// Starts the program on a new pseudo-terminal. With `exactOutput` `seen`
// holds the program's bytes as written, with the echo of what was typed.
PtySession startUnderPty(const PtyOptions& options);

// The same with the window of 24 rows and 80 columns and the build's binary.
PtySession startUnderPty(const std::string& workingDirectory = {}, bool exactOutput = false,
                         const std::string& outputPath = {}, bool closeOutput = false);

// Reads from the terminal until `seen` contains `text` at or after `from`;
// false on time-out.
bool waitFor(PtySession& session, std::string_view text, int timeoutMs = 5000,
             std::size_t from = 0);

// Types bytes at the terminal.
void type(PtySession& session, std::string_view bytes);

// Types a run up to the menu before generation 11 (seed 290196, q .5, N 100,
// fitness 1 .9 .8, F 0, reports with the header); the position in `seen`
// right after the menu prompt. A step that times out is a test failure.
std::size_t typeToTheMenu(PtySession& session);

// At that menu (`menu`: the position typeToTheMenu gave), answers 2, then
// answers the terminal's question with `answer` and waits for `shownEnd`,
// the end of the picture. The question itself ends with ST, so the picture
// is looked for after it. The position right after `shownEnd`, or npos when
// a step timed out (a test failure).
std::size_t plotFromTheMenu(PtySession& session, std::size_t menu, std::string_view answer,
                            std::string_view shownEnd);

// A whole run under a pseudo-terminal set up by `options`: to that menu,
// the plot with the terminal answering `answer` (which must offer sixel),
// Enter to close it and -1 to end. The sixel picture shown, its error set
// where it was not shown; a step that fails is a test failure.
DecodedSixel sixelPlotOfARun(const PtyOptions& options, std::string_view answer);

// Reads what is left and waits for the program to end; its exit status.
int finish(PtySession& session, int timeoutMs = 5000);

// Whether two sets of terminal modes are the same in every flag, control
// character and speed.
bool sameModes(const termios& a, const termios& b);

// A fresh empty directory under the system's temporary directory.
std::string makeTemporaryDirectory();

// The whole content of the file at `path`; empty when it cannot be read.
std::string fileText(const std::string& path);

#endif
