// The console's ends: opening it on the host's streams, the stop, and the
// run-time error report that ends the program.
#include "console/console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/streams.h"

namespace {

// The hook, when set, gets the status first; std::exit follows in case the hook is unset or
// returns, so control never comes back to the caller.
[[noreturn]] void endProcess(ConsoleOutput& out, int status) {
  if (out.exitProcess != nullptr) out.exitProcess(status);
  std::exit(status);
}

// The run-time error's code and text, by error.
struct ErrorReport {
  ConsoleError error;
  const char* code;
  const char* text;
};

constexpr ErrorReport errorReports[] = {
    {ConsoleError::InvalidInteger, "V1101", "invalid integer"},
    {ConsoleError::IntegerOverflow, "V1102", "integer overflow"},
    {ConsoleError::InvalidReal, "V1103", "invalid real"},
    {ConsoleError::OutOfRange, "V1104", "real value out of range"},
    {ConsoleError::EndOfInput, "V1105", "end of input"},
    {ConsoleError::LineTooLong, "V1106", "input line too long"},
    {ConsoleError::OutputRefused, "V1201", "output refused by the system"},
};

constexpr ErrorReport unknownError{ConsoleError::None, "V1100", "unknown error"};

// A linear search by error. A value without a row, such as None, yields unknownError, so the
// caller has a code and text to print in every case.
const ErrorReport& errorReport(ConsoleError error) {
  for (const ErrorReport& report : errorReports)
    if (report.error == error) return report;
  return unknownError;
}

// The run-time error report; `terminal`: input and output are both the terminal.
[[noreturn]] void endWith(ConsoleOutput& out, bool terminal, ConsoleError error,
                          std::string_view what, bool lineWasOpen, std::string_view detail) {
  // Saved before anything else, because the flush and the formatting below may change errno before
  // strerror reads it.
  int systemError = errno;
  bool outputFailure = error == ConsoleError::OutputRefused;
  if (outputFailure) {
    out.outputBroken = true;
    // The pending bytes are dropped, not flushed, since the output has just refused a write.
    out.outputLength = 0;
  } else {
    // Earlier output goes out first, so that the report on errorFd comes after it.
    flushOutput(out);
  }
  // A line break, the code with the failing operation and the device, the text.
  const ErrorReport& described = errorReport(error);
  char report[400];
  int length =
      outputFailure
          ? std::snprintf(report, sizeof report,
                          "\r\nrun-time error %s: writing to stdout\r\n%s: %s\r\n", described.code,
                          described.text, std::strerror(systemError))
          : std::snprintf(report, sizeof report,
                          "\r\nrun-time error %s: reading the %.*s from stdin\r\n%s%.*s\r\n",
                          described.code, static_cast<int>(what.size()), what.data(),
                          described.text, static_cast<int>(detail.size()), detail.data());
  // snprintf returns the length the whole text would need: a text of 450 characters gives 450, cut
  // here to 399, the characters that fit before the terminating null.
  if (length > static_cast<int>(sizeof report) - 1) length = sizeof report - 1;
  writeAll(out.errorFd, report, static_cast<std::size_t>(length));
  if (!outputFailure && terminal && lineWasOpen) {
    writeBytes(out, lineBreak);
    flushOutput(out);
  }
  endProcess(out, 1);
}

}  // namespace

// Meaningful only once openConsole has set both flags.
bool bothTerminal(const Console& console) {
  return console.inputIsTerminal && console.out.outputIsTerminal;
}

void openConsole(Console& console, int inputFd, int outputFd, int errorFd) {
  console.input.fd = inputFd;
  console.inputIsTerminal = isTerminal(inputFd);
  openConsoleOutput(console.out, outputFd, errorFd);
}

void openConsoleOutput(ConsoleOutput& out, int outputFd, int errorFd) {
  out.outputFd = outputFd;
  out.errorFd = errorFd;
  out.outputIsTerminal = isTerminal(outputFd);
}

// Ends with status 0, where a run-time error ends with 1. The flush must precede endProcess, which
// does not flush `out` itself.
void stopProgram(Console& console) {
  ConsoleOutput& out = console.out;
  endOpenLine(out);
  writeBytes(out, "Stop - Program terminated.\r\n");
  flushOutput(out);
  endProcess(out, 0);
}

void endWithRuntimeError(Console& console, ConsoleError error, std::string_view what,
                         bool lineWasOpen, std::string_view detail) {
  endWith(console.out, bothTerminal(console), error, what, lineWasOpen, detail);
}

// Call it while errno still holds the failed write's error, which the report prints. The empty
// arguments are not used on this path.
void endWithOutputRefused(ConsoleOutput& out) {
  endWith(out, false, ConsoleError::OutputRefused, {}, false, {});
}
