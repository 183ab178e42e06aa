// The parts of the Windows host that are plain computation, apart from the
// calls into the system so that they are tested on their own.
#ifndef VARNIX_HOST_WINDOWS_PARTS_H
#define VARNIX_HOST_WINDOWS_PARTS_H

#include <cstddef>
#include <string>
#include <string_view>

// Sets the x87 unit to a 64-bit significand, rounding to nearest, whatever
// the system started the program with: 64-bit Windows starts a program at
// 53 bits. The exception masks stay as they are.
void setExtendedPrecision();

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

// The errno value a refused write reports for a system error code, so that
// the message is the one Linux gives for the same cause.
int errnoOfWriteError(unsigned long error);

// The most of `length` bytes to hand the console in one write, at most
// `limit`, cut before a UTF-8 sequence rather than inside one.
std::size_t consoleWriteLength(const char* data, std::size_t length, std::size_t limit);

// A path as the system gave it, without the prefix of its long form
// ("\\?\C:\..." becomes "C:\...", "\\?\UNC\server\..." becomes
// "\\server\..."), so that folders may be added to it with either separator.
std::string withoutLongPathPrefix(std::string path);

#endif
