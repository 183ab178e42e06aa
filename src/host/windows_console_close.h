// A console window that the program has to itself: started from Explorer
// (double-clicked), the window would close as the program ends and take its
// last words with it, the run-time error report that ended it among them.
#ifndef VARNIX_HOST_WINDOWS_CONSOLE_CLOSE_H
#define VARNIX_HOST_WINDOWS_CONSOLE_CLOSE_H

#include <string_view>

inline constexpr std::string_view closeQuestion = "Press Enter to close this window.";

// Whether the program alone is attached to its console and reads and writes
// it: no shell (cmd, PowerShell) that started it shares it and keeps the
// window open after it.
bool consoleIsOwnAlone();

// On a line of its own, "Press Enter to close this window.", then waits
// until Enter is pressed (keys typed before the question do not count) or
// the console's input fails.
void askBeforeTheConsoleCloses();

#endif
