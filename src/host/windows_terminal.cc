// The streams and the console on Windows: handles read and written with
// ReadFile and WriteFile, the console's modes and code pages, its screen
// buffer's size and input events, and the console control handler, exit
// hook, terminate handler and exception filter that give the console back.
// Windows has no job control: no stop and no continue are ever noticed.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>

#include "host/streams.h"
#include "host/terminal.h"
#include "host/windows_parts.h"

namespace {

// Before main: the three standard streams in binary mode, so that the C
// runtime, should anything write or read through it, turns no LF into CR LF
// and no Ctrl-Z into an end; and the arithmetic at its 64-bit significand.
struct Start {
  Start() {
    for (int stream : {standardInput, standardOutput, standardError}) _setmode(stream, _O_BINARY);
    setExtendedPrecision();
  }
};
const Start start;

// Old console hosts refuse a write of more than some tens of kilobytes.
constexpr std::size_t consoleWriteLimit = 16384;
constexpr std::size_t fileWriteLimit = std::size_t{1} << 30;
constexpr std::size_t readLimit = std::size_t{1} << 30;

// The name given to a console that takes escape sequences, where TERM is not
// set (as it is not on Windows): any name but "dumb" lets the display ask it.
constexpr const char* escapeConsoleName = "windows-console";

HANDLE handleOf(int stream) {
  switch (stream) {
    case standardInput:
      return ::GetStdHandle(STD_INPUT_HANDLE);
    case standardOutput:
      return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case standardError:
      return ::GetStdHandle(STD_ERROR_HANDLE);
    default:
      return reinterpret_cast<HANDLE>(::_get_osfhandle(stream));
  }
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// Held shared by every write and, on a way out by the console's control
// event, for good by the thread that gives the console back: the program
// writes nothing after that.
SRWLOCK outputLock = SRWLOCK_INIT;

// The console's input lines between reads, for the Ctrl-Z that ends them.
ConsoleLines consoleLines;

using Clock = std::chrono::steady_clock;

DWORD millisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

// A key pressed that gives a character; every other input event (a key let
// go, a key without a character, the mouse, focus, menus, a size change)
// makes a wait for input return without giving a byte to read.
bool givesCharacter(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
         record.Event.KeyEvent.uChar.UnicodeChar != 0;
}

enum class ConsoleEvent { Character, SizeChanged, TimedOut };

// Waits until a character is the console's next input, taking every other
// event before it out of the input; a change of the screen buffer's size
// among them ends the wait.
ConsoleEvent awaitConsoleEvent(HANDLE input, DWORD timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!::PeekConsoleInputW(input, records, 64, &count)) return ConsoleEvent::Character;
    DWORD others = 0;
    bool resized = false;
    while (others < count && !givesCharacter(records[others])) {
      resized = resized || records[others].EventType == WINDOW_BUFFER_SIZE_EVENT;
      ++others;
    }
    if (others > 0) {
      DWORD taken = 0;
      ::ReadConsoleInputW(input, records, others, &taken);  // those at the front, in order
    }
    if (resized) return ConsoleEvent::SizeChanged;
    if (others < count) return ConsoleEvent::Character;
    if (others == 64) continue;  // more events may follow those taken
    DWORD wait = timeoutMs == INFINITE ? INFINITE : millisecondsUntil(deadline);
    DWORD result = ::WaitForSingleObject(input, wait);
    if (result == WAIT_TIMEOUT) return ConsoleEvent::TimedOut;
    if (result != WAIT_OBJECT_0) return ConsoleEvent::Character;  // the read tells what went wrong
  }
}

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

// What giving the console back needs, from any thread: the control handler
// runs on one of its own.
struct Hold {
  volatile LONG active;  // the console is held: to be given back
  int stream;
  TerminalModes saved;
  GiveBackBytes bytes;
  SRWLOCK bytesLock;
  volatile LONG watching;       // window changes are noticed
  volatile LONG windowChanged;  // noticed and not yet taken
  bool hooksSet;
  std::terminate_handler previousTerminate;
  LPTOP_LEVEL_EXCEPTION_FILTER previousFilter;
};

Hold hold{0, 0, {}, {}, SRWLOCK_INIT, 0, 0, false, nullptr, nullptr};

// The console's modes, kept in the opaque record: the output's and, when
// the standard input is the same console, the input's, with both code pages.
struct ConsoleModes {
  bool input;
  DWORD inputMode;
  DWORD outputMode;
  UINT inputCodePage;
  UINT outputCodePage;
};

static_assert(sizeof(ConsoleModes) <= sizeof(TerminalModes::state) &&
                  alignof(ConsoleModes) <= alignof(TerminalModes),
              "the saved modes hold the console's modes");

ConsoleModes& modesOf(TerminalModes& modes) {
  return *reinterpret_cast<ConsoleModes*>(modes.state);
}

const ConsoleModes& modesOf(const TerminalModes& modes) {
  return *reinterpret_cast<const ConsoleModes*>(modes.state);
}

// Sets `mode`, or where the console refuses it, the mode without `optional`.
void setMode(HANDLE console, DWORD mode, DWORD optional) {
  if (!::SetConsoleMode(console, mode) && (mode & optional) != 0)
    ::SetConsoleMode(console, mode & ~optional);
}

void setModes(int stream, const ConsoleModes& modes) {
  // A console that lacks escape sequences as input, or the newline mode,
  // still takes the other modes.
  if (modes.input)
    setMode(::GetStdHandle(STD_INPUT_HANDLE), modes.inputMode, ENABLE_VIRTUAL_TERMINAL_INPUT);
  setMode(handleOf(stream), modes.outputMode, DISABLE_NEWLINE_AUTO_RETURN);
  if (::GetConsoleCP() != modes.inputCodePage) ::SetConsoleCP(modes.inputCodePage);
  if (::GetConsoleOutputCP() != modes.outputCodePage) ::SetConsoleOutputCP(modes.outputCodePage);
}

// Does the console take escape sequences? Tried, and the mode put back.
bool takesEscapes(HANDLE output) {
  DWORD mode = 0;
  if (!::GetConsoleMode(output, &mode)) return false;
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  if (!::SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
  ::SetConsoleMode(output, mode);
  return true;
}

// The bytes first, while the console still takes escape sequences, then
// the modes. The first caller does it, from whichever thread; later ones
// find nothing to do.
void giveBackNow(bool ending) {
  if (::InterlockedExchange(&hold.active, 0) == 0) return;
  ::AcquireSRWLockShared(&hold.bytesLock);
  const GiveBackBytes bytes = hold.bytes;
  ::ReleaseSRWLockShared(&hold.bytesLock);
  HANDLE output = handleOf(hold.stream);
  for (std::string_view piece : ending ? bytes.onEnding : bytes.atExit) {
    if (piece.empty()) continue;
    DWORD n = 0;
    if (!::WriteFile(output, piece.data(), static_cast<DWORD>(piece.size()), &n, nullptr) ||
        n != piece.size())
      break;
  }
  setModes(hold.stream, modesOf(hold.saved));
}

// Ctrl-C, Ctrl-Break, the window closed, logoff, shutdown: the console given
// back, then the system's own handling ends the program as it would have.
BOOL WINAPI onControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      ::AcquireSRWLockExclusive(&outputLock);  // never let go: the program is ending
      giveBackNow(true);
      return FALSE;
    default:
      return FALSE;
  }
}

// At exit the screen stays: it may hold the run-time error report that ended us.
void onExit() {
  giveBackNow(false);
}

[[noreturn]] void onTerminate() {
  giveBackNow(true);
  if (hold.previousTerminate != nullptr) hold.previousTerminate();
  std::abort();
}

// A fault nothing handles (an access violation, say) ends the program.
LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
  giveBackNow(true);
  return hold.previousFilter != nullptr ? hold.previousFilter(exception)
                                        : EXCEPTION_CONTINUE_SEARCH;
}

void setHooks() {
  if (hold.hooksSet) return;
  hold.hooksSet = true;
  std::atexit(onExit);
  hold.previousTerminate = std::set_terminate(onTerminate);
  hold.previousFilter = ::SetUnhandledExceptionFilter(onUnhandledException);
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

void reportRefusedWrites() {
  // A refused write is reported by WriteFile already: no signal to turn off.
}

bool writeAll(int stream, const char* data, std::size_t length) {
  HANDLE output = handleOf(stream);
  const bool console = isConsole(output);
  bool written = true;
  ::AcquireSRWLockShared(&outputLock);
  while (length > 0) {
    std::size_t piece = console ? consoleWriteLength(data, length, consoleWriteLimit)
                                : std::min(length, fileWriteLimit);
    DWORD n = 0;
    if (!::WriteFile(output, data, static_cast<DWORD>(piece), &n, nullptr)) {
      errno = errnoOfWriteError(::GetLastError());
      written = false;
      break;
    }
    if (n == 0) break;  // merely short: not reported
    data += n;
    length -= n;
  }
  ::ReleaseSRWLockShared(&outputLock);
  return written;
}

StreamRead readStream(int stream, char* buffer, std::size_t capacity, int waitMs) {
  HANDLE input = handleOf(stream);
  if (waitMs != waitForever) return readWithin(input, buffer, capacity, waitMs);
  return isConsole(input) ? readConsole(input, buffer, capacity) : readFile(input, buffer, capacity);
}

// `stream` is the console's output; the input's modes are kept with it.
bool saveTerminalModes(int stream, TerminalModes& modes) {
  modes = TerminalModes{};
  ConsoleModes& console = modesOf(modes);
  if (!::GetConsoleMode(handleOf(stream), &console.outputMode)) return false;
  console.input = ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &console.inputMode) != 0;
  console.inputCodePage = ::GetConsoleCP();
  console.outputCodePage = ::GetConsoleOutputCP();
  return true;
}

void setTerminalModes(int stream, const TerminalModes& modes) {
  setModes(stream, modesOf(modes));
}

// Nothing typed shown, the lines still read whole; for the picture: escape
// sequences taken, a line feed that only goes down, UTF-8 for the cell
// picture, keys and the terminal's answers as escape sequences, and a
// change of the window's size as an event.
TerminalModes withoutEcho(const TerminalModes& modes) {
  TerminalModes quiet = modes;
  ConsoleModes& console = modesOf(quiet);
  console.inputMode = (console.inputMode & ~DWORD{ENABLE_ECHO_INPUT}) |
                      ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT;
  console.outputMode |=
      ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
  console.outputCodePage = CP_UTF8;
  return quiet;
}

TerminalModes withoutLineInput(const TerminalModes& modes) {
  TerminalModes asking = modes;
  // The console echoes only with line input.
  modesOf(asking).inputMode &= ~DWORD{ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT};
  return asking;
}

// Ctrl-Z ends the input at the start of a line, Backspace erases, Enter
// gives CR without line input; the console's line editing has no kill key.
TerminalKeys terminalKeys(const TerminalModes&) {
  return {consoleEndOfFile, '\b', noKey, '\r'};
}

// A process has one console at most: two console streams share it.
bool sameTerminal(int a, int b) {
  return isConsole(handleOf(a)) && isConsole(handleOf(b));
}

// The window onto the screen buffer, in cells; the pixels the console does
// not tell.
WindowSize windowSize(int stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(handleOf(stream), &info)) return {};
  return {info.srWindow.Bottom - info.srWindow.Top + 1, info.srWindow.Right - info.srWindow.Left + 1,
          0, 0};
}

// A console that takes no escape sequence (an old console host) is as a
// dumb terminal; one that does is asked what it can show, and shows the
// cell picture in UTF-8, the output code page while it is held.
TerminalEnvironment terminalEnvironment() {
  TerminalEnvironment environment{};
  if (!takesEscapes(::GetStdHandle(STD_OUTPUT_HANDLE))) return environment;
  const char* term = std::getenv("TERM");
  environment.term = term != nullptr && *term != '\0' ? term : escapeConsoleName;
  environment.utf8 = true;
  return environment;
}

void holdTerminal(int stream, const TerminalModes& saved, const GiveBackBytes& bytes) {
  setHooks();
  hold.stream = stream;
  hold.saved = saved;
  setGiveBackBytes(bytes);
  ::InterlockedExchange(&hold.active, 1);
  ::SetConsoleCtrlHandler(onControl, TRUE);
}

void setGiveBackBytes(const GiveBackBytes& bytes) {
  ::AcquireSRWLockExclusive(&hold.bytesLock);
  hold.bytes = bytes;
  ::ReleaseSRWLockExclusive(&hold.bytesLock);
}

// No job control: only the window's changes are watched.
void watchJobControl(const TerminalModes&, std::string_view) {
  ::InterlockedExchange(&hold.windowChanged, 0);
  ::InterlockedExchange(&hold.watching, 1);
}

void releaseTerminal() {
  ::InterlockedExchange(&hold.watching, 0);
  ::InterlockedExchange(&hold.windowChanged, 0);
  if (::InterlockedExchange(&hold.active, 0) != 0) setModes(hold.stream, modesOf(hold.saved));
  ::SetConsoleCtrlHandler(onControl, FALSE);
}

TerminalNotices takeTerminalNotices() {
  if (!hold.active) return {};
  return {::InterlockedExchange(&hold.windowChanged, 0) != 0, false};
}

// A file or a pipe is waited for by the read itself; a console by its
// events, of which a size change is the window-change notice.
bool awaitInputOrNotice(int stream) {
  if (hold.active && hold.watching && hold.windowChanged) return false;
  HANDLE input = handleOf(stream);
  if (!isConsole(input)) return true;
  for (;;) {
    if (awaitConsoleEvent(input, INFINITE) != ConsoleEvent::SizeChanged) return true;
    if (hold.active && hold.watching) {
      ::InterlockedExchange(&hold.windowChanged, 1);
      return false;
    }
  }
}
