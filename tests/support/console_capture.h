// A console in the test process: input from a string, output kept in memory.
#ifndef VARNIX_TESTS_SUPPORT_CONSOLE_CAPTURE_H
#define VARNIX_TESTS_SUPPORT_CONSOLE_CAPTURE_H

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "driver/in_process.h"

struct CapturedConsole {
  std::unique_ptr<Console> console;
  int outputFd = -1;
  int errorFd = -1;
  int inputFd = -1;
};

// A console reading `input` and writing to memory; neither side is a terminal.
CapturedConsole captureConsole(std::string_view input = {});

// Everything written so far to standard output (after a flush) and standard error.
std::string capturedOutput(CapturedConsole& captured);
std::string capturedError(CapturedConsole& captured);

void closeCapture(CapturedConsole& captured);

#endif
