// The console: one writer for every message (console/writer.cc), the input
// as a stream of bytes (console/input_stream.h), one reader for every input
// line and its fields (console/field_reader.cc), and the program's end with
// the stop or the run-time error report (console/console.cc).
#ifndef VARNIX_CONSOLE_CONSOLE_H
#define VARNIX_CONSOLE_CONSOLE_H

#include <cstddef>
#include <span>
#include <string_view>

#include "console/input_stream.h"
#include "console/layout.h"
#include "console/numbers.h"

inline constexpr std::size_t recordCapacity = 132;  // writer's record buffer
inline constexpr std::size_t lineCapacity = 132;    // reader's line buffer
inline constexpr std::size_t terminalLineLimit = 130;
inline constexpr std::string_view lineBreak = "\r\n";  // every line's end

// The writer's side of a console: the stream written to, the output waiting
// for the next flush, and where a refused write is reported before it ends
// the program. A terminal opened only to show a picture has this side only.
// The streams are the host's (host/streams.h): 1 and 2 the standard ones.
struct ConsoleOutput {
  int outputFd;
  int errorFd;
  bool outputIsTerminal;
  bool openLine;  // a record was written and its line is not yet ended
  void (*exitProcess)(int status);  // ends the program; null means std::exit
  // A refused write ends only the output, not the program: for a terminal
  // that shows pictures beside a dialogue whose output goes elsewhere.
  bool outputMayEnd;

  // private
  char output[16384];  // output waiting for the next flush
  std::size_t outputLength;
  bool outputBroken;  // a write was refused; nothing more goes to the output
};

// The dialogue's side: its input, whether that is the terminal, its output.
struct Console {
  InputStream input;
  bool inputIsTerminal;
  ConsoleOutput out;

  // private: the field reader's
  bool lineEndedByReturn;  // so that an LF right after a CR is not a second line
  char line[lineCapacity];  // the first characters of the line just read
  std::size_t lineLength;   // characters kept in `line`
  std::size_t lineTotal;    // characters of the whole line
};

// Binds the console to three streams and finds whether input and output
// are the terminal.
void openConsole(Console& console, int inputFd, int outputFd, int errorFd);

// Binds a console that only writes to its stream and, on a refused write,
// its report to `errorFd`.
void openConsoleOutput(ConsoleOutput& output, int outputFd, int errorFd);

// Writes every record of a message; `values` fill its fields in layout order.
void writeMessage(Console& console, Layout layout, std::span<const FieldValue> values = {});

// Reads one input line and takes its fields; a line that cannot be read ends
// the program with the run-time error report.
void readLine(Console& console, const InputLayout& layout, std::span<FieldValue> values);

// Writes the stop message and ends the program with status 0.
[[noreturn]] void stopProgram(Console& console);

// Writes the run-time error report on standard error and ends with status 1;
// `detail` follows the error's text on its line (the field that failed).
[[noreturn]] void endWithRuntimeError(Console& console, ConsoleError error, std::string_view what,
                                      bool lineWasOpen, std::string_view detail = {});

// The writer's way out: the report of a write the system refused, then the
// end with status 1.
[[noreturn]] void endWithOutputRefused(ConsoleOutput& output);

// Raw output for the display, through the same buffer and checks.
void writeBytes(ConsoleOutput& output, std::string_view bytes);
void flushOutput(ConsoleOutput& output);
inline void writeBytes(Console& console, std::string_view bytes) {
  writeBytes(console.out, bytes);
}
inline void flushOutput(Console& console) {
  flushOutput(console.out);
}

// Bytes taken from the terminal by someone else (the graphics layer's query)
// that belong to the next lines the user types; with `endOfInput` the user
// typed the end-of-file key after them.
inline void returnTypedInput(Console& console, std::string_view bytes, bool endOfInput = false) {
  giveBackInput(console.input, bytes, endOfInput);
}

bool bothTerminal(const Console& console);

// The first characters (up to lineCapacity) of the line readLine read last.
inline std::string_view lineJustRead(const Console& console) {
  return {console.line, console.lineLength};
}

// Ends the line of the last record when it is still open, so that what
// follows starts on a line of its own.
void endOpenLine(ConsoleOutput& output);

// The screen was cleared by someone else: no line of the dialogue is open.
void forgetOpenLine(ConsoleOutput& output);

// Does the reader hold bytes not yet taken, or know that the input has
// ended? Then the next readLine does not wait for the input.
inline bool inputWaiting(const Console& console) {
  return inputWaiting(console.input);
}

#endif
