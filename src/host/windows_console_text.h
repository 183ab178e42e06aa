// The console's bytes as the Windows host reads and writes them: input up
// to a line that begins with Ctrl-Z, and writes cut between UTF-8 sequences.
// Plain computation, apart from the calls into the system, so that it is
// tested on its own.
#ifndef VARNIX_HOST_WINDOWS_CONSOLE_TEXT_H
#define VARNIX_HOST_WINDOWS_CONSOLE_TEXT_H

#include <cstddef>
#include <string_view>

// Where the console's input stands between reads: a line that begins with
// Ctrl-Z (code 26) ends the input, as the C runtime takes it at a console.
struct ConsoleLines {
  bool midLine;  // the last byte read did not end a line
  bool ended;    // a line began with Ctrl-Z: nothing more is read
};

inline constexpr char consoleEndOfFile = 26;

// The bytes of `data` that are input: all of them, or those before a line
// that begins with Ctrl-Z, after which `lines.ended` is set.
std::size_t takeConsoleInput(ConsoleLines& lines, std::string_view data);

// The most of `length` bytes to hand the console in one write, at most
// `limit`, cut before a UTF-8 sequence rather than inside one.
std::size_t consoleWriteLength(const char* data, std::size_t length, std::size_t limit);

#endif
