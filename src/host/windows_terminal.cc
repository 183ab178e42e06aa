// The console on Windows: its modes and code pages, its screen buffer's
// size and input events, and the console control handler, exit hook,
// terminate handler and exception filter that give the console back.
// Windows has no job control: no stop and no continue are ever noticed.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <exception>

#include "host/terminal.h"
#include "host/windows_console.h"
#include "host/windows_console_text.h"

namespace {

// The name given to a console that takes escape sequences, where TERM is not
// set (as it is not on Windows): any name but "dumb" lets the display ask it.
constexpr const char* escapeConsoleName = "windows-console";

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

static_assert(sizeof(ConsoleModes) <= sizeof(TerminalModes::state),
              "the saved modes hold the console's modes");

ConsoleModes modesOf(const TerminalModes& modes) {
  ConsoleModes console;
  std::memcpy(&console, modes.state, sizeof console);
  return console;
}

TerminalModes terminalModesOf(const ConsoleModes& console) {
  TerminalModes modes{};
  std::memcpy(modes.state, &console, sizeof console);
  return modes;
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
      stopWrites();  // for good: the program is ending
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

// `stream` is the console's output; the input's modes are kept with it.
bool saveTerminalModes(int stream, TerminalModes& modes) {
  modes = TerminalModes{};
  ConsoleModes console{};
  if (!::GetConsoleMode(handleOf(stream), &console.outputMode)) return false;
  console.input = ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &console.inputMode) != 0;
  console.inputCodePage = ::GetConsoleCP();
  console.outputCodePage = ::GetConsoleOutputCP();
  modes = terminalModesOf(console);
  return true;
}

void setTerminalModes(int stream, const TerminalModes& modes) {
  setModes(stream, modesOf(modes));
}

// Nothing typed shown, the lines still read whole; for the picture: escape
// sequences taken, a line feed that only goes down, UTF-8 for the cell
// picture, keys and the terminal's answers as escape sequences, and a
// change of the window's size as an event.
TerminalModes pictureModes(const TerminalModes& modes) {
  ConsoleModes console = modesOf(modes);
  console.inputMode = (console.inputMode & ~DWORD{ENABLE_ECHO_INPUT}) |
                      ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT;
  console.outputMode |=
      ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
  console.outputCodePage = CP_UTF8;
  return terminalModesOf(console);
}

TerminalModes withoutLineInput(const TerminalModes& modes) {
  ConsoleModes console = modesOf(modes);
  // The console echoes only with line input.
  console.inputMode &= ~DWORD{ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT};
  return terminalModesOf(console);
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
