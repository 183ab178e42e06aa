// The process's set-up on Windows.
#include <fcntl.h>
#include <io.h>

#include <cstdlib>
#include <initializer_list>

#include "host/start.h"
#include "host/streams.h"
#include "host/windows_console_close.h"
#include "host/windows_precision.h"

// The three standard streams in binary mode, so that the C runtime, should
// anything write or read through it, turns no LF into CR LF and no Ctrl-Z
// into an end; and the arithmetic at its 64-bit significand, where 64-bit
// Windows starts a program at 53 bits. A refused write needs nothing here:
// WriteFile reports it, and no signal ends the program.
// A console that the program has to itself stays open at the end until Enter
// is pressed; the question comes after every other exit hook (registered
// later, run earlier) has given the console back.
void startHost() {
  for (int stream : {standardInput, standardOutput, standardError}) ::_setmode(stream, _O_BINARY);
  setExtendedPrecision();
  static bool asking = false;
  if (!asking && consoleIsOwnAlone()) {
    asking = true;
    std::atexit(askBeforeTheConsoleCloses);
  }
}
