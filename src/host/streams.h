// The program's streams: standard input, output and error, and any other
// stream a test hands the console. A port supplies every function declared
// here; streams 0, 1 and 2 are always the standard ones. Nothing here keeps
// a state of its own.
#ifndef VARNIX_HOST_STREAMS_H
#define VARNIX_HOST_STREAMS_H

#include <cstddef>

inline constexpr int standardInput = 0;
inline constexpr int standardOutput = 1;
inline constexpr int standardError = 2;

// Is the stream a terminal (a console window, a terminal page)?
bool isTerminal(int stream);

inline constexpr int noStream = -1;

// The program's controlling terminal (on POSIX /dev/tty: the terminal its
// standard streams would be without redirection), opened for writing;
// noStream where it has none.
int openControllingTerminal();

// Closes a stream that openControllingTerminal opened.
void closeStream(int stream);

// Writes every byte, waiting while the stream takes no more. False when the
// system refuses the write (reported rather than ending the program once
// startHost has run), with errno telling why (a port sets the nearest
// errno value); a write that takes nothing is not reported.
bool writeAll(int stream, const char* data, std::size_t length);

inline constexpr int waitForever = -1;

struct StreamRead {
  std::size_t length;  // bytes read; 0 when none
  bool ended;          // the end of the input: nothing more will come
};

// Reads what the stream has, at most `capacity` bytes. With waitForever it
// waits until bytes come or the input ends (end of file, a terminal that
// hung up). With `waitMs` >= 0 it waits at most that long, and a read that
// found nothing in time has neither bytes nor an end.
StreamRead readStream(int stream, char* buffer, std::size_t capacity, int waitMs = waitForever);

#endif
