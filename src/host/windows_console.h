// What the Windows host's streams and terminal share: the handle behind a
// stream, the console's input events, and the lock between the program's
// writes and the console given back by the control handler, which runs on
// a thread of its own.
#ifndef VARNIX_HOST_WINDOWS_CONSOLE_H
#define VARNIX_HOST_WINDOWS_CONSOLE_H

#include <windows.h>

#include <chrono>

HANDLE handleOf(int stream);

bool isConsole(HANDLE handle);

// What is left until `deadline`, 0 once it has passed.
DWORD millisecondsUntil(std::chrono::steady_clock::time_point deadline);

enum class ConsoleEvent { Character, SizeChanged, TimedOut };

// Waits until a character is the console's next input, taking every other
// event before it out of the input; a change of the screen buffer's size
// among them ends the wait.
ConsoleEvent awaitConsoleEvent(HANDLE input, DWORD timeoutMs);

// Every piece that writeAll hands the system lies between beginWritePiece
// and endWritePiece. Once stopWrites has begun, beginWritePiece never
// returns: the program is ending and writes nothing more.
void beginWritePiece();
void endWritePiece();

// Ends the program's writing for good and returns when no piece is being
// written. A piece that waits (on a pipe nobody reads, on a console paused
// by a selection) has its write cancelled rather than waited for, so that
// the console is given back at once; its writer then writes nothing more.
void stopWrites();

#endif
