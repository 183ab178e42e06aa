/*
 * Counts the processes on the console to tell whether it is the program's alone, and holds it open
 * by reading key events.
 */
#include "host/windows_console_close.h"

#include <windows.h>

#include "host/windows_console.h"

bool consoleIsOwnAlone() {
  // Two entries suffice: with three processes attached the call returns 3, on failure 0, and
  // neither equals 1.
  DWORD processes[2];
  return ::GetConsoleProcessList(processes, 2) == 1 &&
         isConsole(::GetStdHandle(STD_INPUT_HANDLE)) &&
         isConsole(::GetStdHandle(STD_OUTPUT_HANDLE));
}

void askBeforeTheConsoleCloses() {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  // An unreadable cursor position counts as mid-line, so the question still starts a fresh line.
  const bool midLine =
      !::GetConsoleScreenBufferInfo(output, &screen) || screen.dwCursorPosition.X != 0;
  DWORD written = 0;
  if (midLine) ::WriteConsoleA(output, "\r\n", 2, &written, nullptr);
  ::WriteConsoleA(output, closeQuestion.data(), static_cast<DWORD>(closeQuestion.size()), &written,
                  nullptr);
  ::FlushConsoleInputBuffer(input);
  // Key releases are passed over, so letting go of an Enter pressed before the flush does not
  // answer.
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!::ReadConsoleInputW(input, &record, 1, &read)) return;
    if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        (record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN ||
         record.Event.KeyEvent.uChar.UnicodeChar == L'\r'))
      break;
  }
  ::WriteConsoleA(output, "\r\n", 2, &written, nullptr);
}
