// The streams on Windows: handles read and written with ReadFile and
// WriteFile, a console's input waited for by its events, a pipe's by
// looking into it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "host/streams.h"
#include "host/windows_console.h"
#include "host/windows_console_text.h"
#include "host/windows_write_errors.h"

namespace {

// Old console hosts refuse a write of more than some tens of kilobytes.
constexpr std::size_t consoleWriteLimit = 16384;
constexpr std::size_t fileWriteLimit = std::size_t{1} << 30;
constexpr std::size_t readLimit = std::size_t{1} << 30;

// The console's input lines between reads, for the Ctrl-Z that ends them.
ConsoleLines consoleLines;

using Clock = std::chrono::steady_clock;

// The console gives a line, with line input, or what has been typed. A
// Ctrl-C (or Ctrl-Break) cuts the read short with nothing: the control
// handler is ending the program meanwhile, so the read is made again.
StreamRead readConsole(HANDLE input, char* buffer, std::size_t capacity) {
  for (;;) {
    if (consoleLines.ended) return {0, true};
    DWORD n = 0;
    ::SetLastError(ERROR_SUCCESS);
    BOOL read = ::ReadFile(input, buffer, static_cast<DWORD>(std::min(capacity, readLimit)), &n,
                           nullptr);
    if (n == 0 && ::GetLastError() == ERROR_OPERATION_ABORTED) continue;
    if (!read || n == 0) return {0, true};  // the console closed, or Ctrl-Z as the system reads it
    std::size_t taken = takeConsoleInput(consoleLines, {buffer, n});
    if (taken > 0) return {taken, false};
  }
}

StreamRead readFile(HANDLE input, char* buffer, std::size_t capacity) {
  DWORD n = 0;
  if (!::ReadFile(input, buffer, static_cast<DWORD>(std::min(capacity, readLimit)), &n, nullptr) ||
      n == 0)
    return {0, true};  // end of file, a pipe whose writer has gone, or a read that failed
  return {n, false};
}

// A pipe is looked at until bytes are there or it is closed.
bool awaitPipe(HANDLE input, Clock::time_point deadline) {
  for (;;) {
    DWORD available = 0;
    if (!::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available > 0)
      return true;  // bytes, or an end that the read finds
    DWORD left = millisecondsUntil(deadline);
    if (left == 0) return false;
    ::Sleep(std::min<DWORD>(left, 5));
  }
}

StreamRead readWithin(HANDLE input, char* buffer, std::size_t capacity, int waitMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  if (isConsole(input)) {
    for (;;) {
      ConsoleEvent event = awaitConsoleEvent(input, millisecondsUntil(deadline));
      if (event == ConsoleEvent::Character) return readConsole(input, buffer, capacity);
      if (event == ConsoleEvent::TimedOut || millisecondsUntil(deadline) == 0) return {0, false};
    }
  }
  if (::GetFileType(input) == FILE_TYPE_PIPE && !awaitPipe(input, deadline)) return {0, false};
  return readFile(input, buffer, capacity);
}

}  // namespace

bool isTerminal(int stream) {
  return isConsole(handleOf(stream));
}

// The console the program is attached to, its output buffer opened as a
// stream of the C runtime, so that handleOf finds it.
int openControllingTerminal() {
  HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
  if (console == INVALID_HANDLE_VALUE) return noStream;
  int stream = ::_open_osfhandle(reinterpret_cast<intptr_t>(console), _O_BINARY);
  if (stream < 0) {
    ::CloseHandle(console);
    return noStream;
  }
  return stream;
}

void closeStream(int stream) {
  if (stream > standardError) ::_close(stream);
}

// A refused write is reported by WriteFile: no signal ends the program. A
// piece cut short by the control handler (ERROR_OPERATION_ABORTED) is not
// refused: the next piece waits for the program's end.
bool writeAll(int stream, const char* data, std::size_t length) {
  HANDLE output = handleOf(stream);
  const bool console = isConsole(output);
  while (length > 0) {
    std::size_t piece = console ? consoleWriteLength(data, length, consoleWriteLimit)
                                : std::min(length, fileWriteLimit);
    DWORD n = 0;
    beginWritePiece();
    const BOOL wrote = ::WriteFile(output, data, static_cast<DWORD>(piece), &n, nullptr);
    const DWORD error = wrote ? ERROR_SUCCESS : ::GetLastError();
    endWritePiece();
    if (!wrote && error != ERROR_OPERATION_ABORTED) {
      errno = errnoOfWriteError(error);
      return false;
    }
    if (wrote && n == 0) break;  // merely short: not reported
    data += n;
    length -= n;
  }
  return true;
}

StreamRead readStream(int stream, char* buffer, std::size_t capacity, int waitMs) {
  HANDLE input = handleOf(stream);
  if (waitMs != waitForever) return readWithin(input, buffer, capacity, waitMs);
  return isConsole(input) ? readConsole(input, buffer, capacity) : readFile(input, buffer, capacity);
}
