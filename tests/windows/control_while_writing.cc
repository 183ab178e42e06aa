// A program that holds the console, with its give-back bytes going to the
// file named by its argument, and writes to a pipe that nobody reads; half a
// second later it presses Ctrl-C on its own console, while the write waits.
// The console is then to be given back and the program to end by the
// Ctrl-C; should the write ever end instead, it ends with status 4.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdint>

#include "host/start.h"
#include "host/streams.h"
#include "host/terminal.h"

namespace {

DWORD WINAPI pressCtrlC(void*) {
  ::Sleep(500);
  ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  return 0;
}

char data[1 << 20];  // far more than the pipe holds

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  startHost();
  ::SetConsoleCtrlHandler(nullptr, FALSE);  // the test that starts us ignores Ctrl-C: not inherited
  HANDLE reader = nullptr, writer = nullptr;
  if (!::CreatePipe(&reader, &writer, nullptr, 4096)) return 3;
  const int pipe = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(writer), _O_BINARY);
  const int record =
      ::_open(argv[1], _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (pipe < 0 || record < 0) return 3;
  TerminalModes saved{};
  saveTerminalModes(standardOutput, saved);
  GiveBackBytes bytes{};
  bytes.onEnding[0] = "given back";
  holdTerminal(record, saved, bytes);
  ::CreateThread(nullptr, 0, pressCtrlC, nullptr, 0, nullptr);
  writeAll(pipe, data, sizeof data);
  return 4;
}
