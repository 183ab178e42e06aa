#include "console/console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/streams.h"

namespace {

constexpr std::string_view lineBreak = "\r\n";

[[noreturn]] void endProcess(ConsoleOutput& out, int status) {
  if (out.exitProcess != nullptr) out.exitProcess(status);
  std::exit(status);
}

[[noreturn]] void endWith(ConsoleOutput& out, bool terminal, ConsoleError error,
                          std::string_view what, bool lineWasOpen, std::string_view detail);

// A write the system refused: the end of the program, or only of the output.
void outputRefused(ConsoleOutput& out) {
  if (!out.outputMayEnd) endWith(out, false, ConsoleError::OutputRefused, {}, false, {});
  out.outputBroken = true;
  out.outputLength = 0;
}

void append(ConsoleOutput& out, const char* data, std::size_t length) {
  if (out.outputBroken || length == 0) return;  // an empty view may carry no pointer
  if (out.outputLength + length > sizeof out.output) flushOutput(out);
  if (out.outputBroken) return;
  if (length > sizeof out.output) {
    if (!writeAll(out.outputFd, data, length)) outputRefused(out);
    return;
  }
  std::memcpy(out.output + out.outputLength, data, length);
  out.outputLength += length;
}

void append(ConsoleOutput& out, std::string_view text) {
  append(out, text.data(), text.size());
}

// A record under construction: the line-control character, then the line.
struct Record {
  char text[recordCapacity];
  std::size_t length;
  int pendingBlanks;
};

void put(Record& record, const char* text, std::size_t length) {
  while (record.pendingBlanks > 0 && record.length < recordCapacity) {
    record.text[record.length++] = ' ';
    --record.pendingBlanks;
  }
  record.pendingBlanks = 0;
  std::size_t room = recordCapacity - record.length;
  if (length > room) length = room;
  std::memcpy(record.text + record.length, text, length);
  record.length += length;
}

// Line control: the first character says how the line begins.
void writeRecord(ConsoleOutput& out, Record& record) {
  char control = record.length == 0 ? ' ' : record.text[0];
  std::string_view visible = record.length <= 1
                                 ? std::string_view{}
                                 : std::string_view{record.text + 1, record.length - 1};
  switch (control) {
    case '0':  // an empty line before this one
      if (out.openLine) append(out, lineBreak);
      append(out, lineBreak);
      break;
    case '1':  // a new page
      append(out, "\r\n\f\b \r");
      break;
    case '+':  // overwrite the current line
      append(out, "\r");
      break;
    default:  // blank and every other character: a new line
      if (out.openLine) append(out, lineBreak);
      break;
  }
  append(out, visible);
  out.openLine = true;
  record.length = 0;
  record.pendingBlanks = 0;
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

const ErrorReport& errorReport(ConsoleError error) {
  for (const ErrorReport& report : errorReports)
    if (report.error == error) return report;
  return unknownError;
}

// Fills the input buffer; false at the end of the input.
bool fillInput(Console& console) {
  if (console.inputEndsWithBuffer) console.inputEnded = true;  // end of file was typed
  if (console.inputEnded) return false;
  if (console.inputStart == console.inputEnd) console.inputStart = console.inputEnd = 0;
  if (console.inputEnd == sizeof console.input) {
    std::memmove(console.input, console.input + console.inputStart,
                 console.inputEnd - console.inputStart);
    console.inputEnd -= console.inputStart;
    console.inputStart = 0;
  }
  StreamRead read = readStream(console.inputFd, console.input + console.inputEnd,
                               sizeof console.input - console.inputEnd);
  if (read.length == 0) {
    console.inputEnded = true;  // end of file, or a device that can no longer be read
    return false;
  }
  console.inputEnd += read.length;
  return true;
}

// The terminal's replies to the questions asked when a picture takes it
// over may come after their wait, into a line typed at the terminal: the
// device attributes (CSI ? ... c), the window and a cell in pixels (CSI 4 ;
// ... t, CSI 6 ; ... t), the largest sixel picture (CSI ? 2 ; ... S), a mode (CSI ? ... $ y) and the
// graphics protocol's reply (ESC _ G ... ESC \). No key sends any of these,
// so they are dropped wherever they come; every other sequence (an arrow
// key, say) is kept as typed.
constexpr std::size_t longestReply = 128;

bool isTerminalReply(std::string_view sequence) {
  if (sequence[1] == '_') return sequence[2] == 'G';
  std::string_view body = sequence.substr(2, sequence.size() - 3);
  switch (sequence.back()) {
    case 'c':
      return body.starts_with('?');
    case 't':
      return body.starts_with("4;") || body.starts_with("6;");
    case 'S':
      return body.starts_with("?2;");
    case 'y':
      return body.starts_with('?') && body.ends_with('$');
    default:
      return false;
  }
}

// A line as it is taken, with an escape sequence held back while it may
// still turn out to be a reply.
struct LineTaking {
  Console& console;
  bool any;  // a character of the line was kept
  char held[longestReply];
  std::size_t heldLength;
};

void keep(LineTaking& taking, char c) {
  Console& console = taking.console;
  taking.any = true;
  if (console.lineLength < lineCapacity) console.line[console.lineLength++] = c;
  ++console.lineTotal;
}

// The held bytes were no reply: they are the user's.
void release(LineTaking& taking) {
  for (std::size_t i = 0; i < taking.heldLength; ++i) keep(taking, taking.held[i]);
  taking.heldLength = 0;
}

void takeTyped(LineTaking& taking, char c) {
  char* held = taking.held;
  std::size_t& length = taking.heldLength;
  const auto u = static_cast<unsigned char>(c);
  const bool room = length < longestReply;
  if (length == 0) {
    if (c == '\033')
      held[length++] = c;
    else
      keep(taking, c);
  } else if (length == 1) {  // after ESC: a control sequence, a string, or neither
    if (c == '[' || c == '_') {
      held[length++] = c;
      return;
    }
    release(taking);
    takeTyped(taking, c);
  } else if (held[1] == '[') {  // parameter and intermediate bytes, then a final byte
    if (room && u >= 0x20 && u <= 0x3F) {
      held[length++] = c;
    } else if (room && u >= 0x40 && u <= 0x7E) {
      held[length++] = c;
      if (isTerminalReply({held, length}))
        length = 0;
      else
        release(taking);
    } else {
      release(taking);
      takeTyped(taking, c);
    }
  } else if (held[length - 1] == '\033' && c != '\\') {  // the string cut short by a sequence
    --length;
    release(taking);
    held[length++] = '\033';
    takeTyped(taking, c);
  } else if (!room) {
    release(taking);
    takeTyped(taking, c);
  } else {
    held[length++] = c;
    if (length >= 4 && held[length - 2] == '\033' && c == '\\') {
      if (isTerminalReply({held, length}))
        length = 0;
      else
        release(taking);
    }
  }
}

// Takes one line into console.line; false when no line is left.
bool takeLine(Console& console) {
  console.lineLength = 0;
  console.lineTotal = 0;
  LineTaking taking{console, false, {}, 0};
  for (;;) {
    if (console.inputStart == console.inputEnd && !fillInput(console)) {
      release(taking);
      return taking.any;  // a last line without a line end still counts
    }
    char c = console.input[console.inputStart++];
    if (console.lineEndedByReturn) {
      console.lineEndedByReturn = false;
      if (c == '\n') continue;  // the LF of a CR LF pair
    }
    if (c == '\r' || c == '\n') {
      release(taking);
      console.lineEndedByReturn = c == '\r';
      return true;
    }
    if (console.inputIsTerminal)
      takeTyped(taking, c);
    else
      keep(taking, c);
  }
}

// ` in <name> (column c): "<text>"`, or `(columns a-b)`: the columns counted
// from 1 and the text as it stands in them, where a byte that is not
// printable shows as \xNN, so that no control character reaches the terminal.
void describeField(char* out, std::size_t size, std::string_view name, std::size_t first,
                   std::size_t end, std::string_view text) {
  char shown[lineCapacity * 4 + 1];
  std::size_t length = 0;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
      shown[length++] = c;
    } else if (c == '"' || c == '\\') {
      shown[length++] = '\\';
      shown[length++] = c;
    } else {
      length += static_cast<std::size_t>(
          std::snprintf(shown + length, sizeof shown - length, "\\x%02X", u));
    }
  }
  const int from = static_cast<int>(first) + 1, to = static_cast<int>(end);
  if (from == to)
    std::snprintf(out, size, " in %.*s (column %d): \"%.*s\"", static_cast<int>(name.size()),
                  name.data(), from, static_cast<int>(length), shown);
  else
    std::snprintf(out, size, " in %.*s (columns %d-%d): \"%.*s\"", static_cast<int>(name.size()),
                  name.data(), from, to, static_cast<int>(length), shown);
}

}  // namespace

bool bothTerminal(const Console& console) {
  return console.inputIsTerminal && console.out.outputIsTerminal;
}

void openConsole(Console& console, int inputFd, int outputFd, int errorFd) {
  console.inputFd = inputFd;
  console.inputIsTerminal = isTerminal(inputFd);
  openConsoleOutput(console.out, outputFd, errorFd);
}

void openConsoleOutput(ConsoleOutput& out, int outputFd, int errorFd) {
  out.outputFd = outputFd;
  out.errorFd = errorFd;
  out.outputIsTerminal = isTerminal(outputFd);
}

void endOpenLine(ConsoleOutput& out) {
  if (out.openLine) append(out, lineBreak);
  out.openLine = false;
}

void forgetOpenLine(ConsoleOutput& out) {
  out.openLine = false;
}

bool inputWaiting(const Console& console) {
  return console.inputStart != console.inputEnd || console.inputEnded ||
         console.inputEndsWithBuffer;
}

void writeBytes(ConsoleOutput& out, std::string_view bytes) {
  append(out, bytes);
}

void flushOutput(ConsoleOutput& out) {
  if (out.outputBroken || out.outputLength == 0) return;
  std::size_t length = out.outputLength;
  out.outputLength = 0;
  if (!writeAll(out.outputFd, out.output, length)) outputRefused(out);
}

void writeMessage(Console& console, Layout layout, std::span<const FieldValue> values) {
  Record record{};
  std::size_t next = 0;  // the value cursor
  for (;;) {
    for (const LayoutElement& element : layout) {
      switch (element.kind) {
        case ElementKind::Literal:
          put(record, element.text.data(), element.text.size());
          break;
        case ElementKind::Skip:
          record.pendingBlanks += element.width;
          break;
        case ElementKind::Integer:
        case ElementKind::Fixed: {
          if (next == values.size()) {  // the message ends at a field without a value
            writeRecord(console.out, record);
            return;
          }
          char field[recordCapacity];
          int width = element.width < static_cast<int>(recordCapacity)
                          ? element.width
                          : static_cast<int>(recordCapacity);
          if (element.kind == ElementKind::Integer)
            formatInteger(field, width, values[next].integer);
          else
            formatFixed(field, width, element.decimals, values[next].real);
          ++next;
          put(record, field, static_cast<std::size_t>(width));
          break;
        }
        case ElementKind::RecordBreak:
          writeRecord(console.out, record);
          break;
      }
    }
    if (next == values.size()) break;
    writeRecord(console.out, record);  // values remain: the layout starts again
  }
  writeRecord(console.out, record);
}

void readLine(Console& console, const InputLayout& layout, std::span<FieldValue> values) {
  bool terminal = bothTerminal(console);
  bool lineWasOpen = console.out.openLine;
  if (terminal && console.out.openLine) append(console.out, lineBreak);
  flushOutput(console.out);

  bool got = takeLine(console);
  if (!got) endWithRuntimeError(console, ConsoleError::EndOfInput, layout.name, lineWasOpen);
  if (console.inputIsTerminal) {
    if (console.lineTotal > terminalLineLimit)
      endWithRuntimeError(console, ConsoleError::LineTooLong, layout.name, lineWasOpen);
    if (console.lineTotal > 0 && console.line[console.lineLength - 1] == 26)  // Ctrl-Z
      endWithRuntimeError(console, ConsoleError::EndOfInput, layout.name, lineWasOpen);
  }

  std::size_t cursor = 0;  // never past the line end
  std::size_t next = 0;
  for (const LayoutElement& element : layout.fields) {
    auto width = static_cast<std::size_t>(element.width);
    if (element.kind == ElementKind::Skip) {
      cursor = cursor + width < console.lineLength ? cursor + width : console.lineLength;
      continue;
    }
    if (element.kind != ElementKind::Integer && element.kind != ElementKind::Fixed) continue;
    char text[lineCapacity];
    std::size_t textLength = 0;
    const std::size_t first = cursor;
    std::size_t end = cursor;  // the field's columns are first .. end - 1
    for (std::size_t taken = 0; taken < width && cursor < console.lineLength; ++taken) {
      char c = console.line[cursor++];
      if (c == ',') break;  // a comma is taken and ends the field
      end = cursor;
      if (c != ' ' && c != '\t') text[textLength++] = c;
    }
    std::string_view fieldText{text, textLength};
    FieldValue value{};
    ConsoleError error = element.kind == ElementKind::Integer
                             ? parseInteger(fieldText, value.integer)
                             : parseFixed(fieldText, element.decimals, value.real);
    if (error != ConsoleError::None) {
      char detail[200];
      describeField(detail, sizeof detail,
                    next < layout.valueNames.size() ? layout.valueNames[next] : "a field", first,
                    end, {console.line + first, end - first});
      endWithRuntimeError(console, error, layout.name, lineWasOpen, detail);
    }
    if (next < values.size()) values[next] = value;
    ++next;
  }
  if (terminal) console.out.openLine = false;  // the echo of Enter ended the line
}

void returnTypedInput(Console& console, std::string_view bytes, bool endOfInput) {
  // Bytes already buffered were typed earlier, so the returned ones follow them.
  std::size_t held = console.inputEnd - console.inputStart;
  std::memmove(console.input, console.input + console.inputStart, held);
  std::size_t length = bytes.size();
  if (length > sizeof console.input - held) length = sizeof console.input - held;
  std::memcpy(console.input + held, bytes.data(), length);
  console.inputStart = 0;
  console.inputEnd = held + length;
  if (endOfInput) console.inputEndsWithBuffer = true;
}

void stopProgram(Console& console) {
  ConsoleOutput& out = console.out;
  if (out.openLine) append(out, lineBreak);
  append(out, "Stop - Program terminated.\r\n");
  out.openLine = false;
  flushOutput(out);
  endProcess(out, 0);
}

void endWithRuntimeError(Console& console, ConsoleError error, std::string_view what,
                         bool lineWasOpen, std::string_view detail) {
  endWith(console.out, bothTerminal(console), error, what, lineWasOpen, detail);
}

namespace {

// The run-time error report; `terminal`: input and output are both the terminal.
void endWith(ConsoleOutput& out, bool terminal, ConsoleError error, std::string_view what,
             bool lineWasOpen, std::string_view detail) {
  int systemError = errno;
  bool outputFailure = error == ConsoleError::OutputRefused;
  if (outputFailure) {
    out.outputBroken = true;
    out.outputLength = 0;
  } else {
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
  if (length > static_cast<int>(sizeof report) - 1) length = sizeof report - 1;
  writeAll(out.errorFd, report, static_cast<std::size_t>(length));
  if (!outputFailure && terminal && lineWasOpen) {
    append(out, lineBreak);
    flushOutput(out);
  }
  endProcess(out, 1);
}

}  // namespace
