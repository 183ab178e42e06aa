// The console's handles and input events, and the lock on the program's
// writes, for the Windows host's streams and terminal.
#include "host/windows_console.h"

#include <io.h>

#include "host/streams.h"

namespace {

// Held shared by each piece written and, from stopWrites on, for good by the
// thread that gives the console back.
SRWLOCK outputLock = SRWLOCK_INIT;
volatile LONG stopping = 0;
// The thread writing the piece under the lock: the program writes from one.
volatile DWORD writingThread = 0;

using Clock = std::chrono::steady_clock;

// A key pressed that gives a character; every other input event (a key let
// go, a key without a character, the mouse, focus, menus, a size change)
// makes a wait for input return without giving a byte to read.
bool givesCharacter(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
         record.Event.KeyEvent.uChar.UnicodeChar != 0;
}

}  // namespace

DWORD millisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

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

void beginWritePiece() {
  ::AcquireSRWLockShared(&outputLock);
  if (stopping) {
    ::ReleaseSRWLockShared(&outputLock);
    for (;;) ::Sleep(INFINITE);  // until the control handler's thread ends the process
  }
  writingThread = ::GetCurrentThreadId();
}

void endWritePiece() {
  writingThread = 0;
  ::ReleaseSRWLockShared(&outputLock);
}

void stopWrites() {
  ::InterlockedExchange(&stopping, 1);
  // The lock is tried rather than waited for: a piece in flight may never
  // end by itself. Its write is cancelled until it lets go; a cancel that
  // finds no write waiting (the piece just begun or just ended) is tried
  // again.
  while (!::TryAcquireSRWLockExclusive(&outputLock)) {
    const DWORD writer = writingThread;
    HANDLE thread = writer != 0 ? ::OpenThread(THREAD_TERMINATE, FALSE, writer) : nullptr;
    if (thread != nullptr) {
      ::CancelSynchronousIo(thread);
      ::CloseHandle(thread);
    }
    ::Sleep(1);
  }
}
