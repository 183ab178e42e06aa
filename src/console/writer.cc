// The writer: the output buffer and its flush, and every message as records
// of line control, the first character of each saying how its line begins.
#include <cstring>

#include "console/console.h"
#include "escapes/sequences.h"
#include "host/streams.h"

namespace {

// A write the system refused: the end of the program, or only of the output.
void outputRefused(ConsoleOutput& out) {
  if (!out.outputMayEnd) endWithOutputRefused(out);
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
      append(out, sequence::newPage);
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

// The field `element` with the value `value`, as wide as the layout says.
void putField(Record& record, const LayoutElement& element, const FieldValue& value) {
  char field[recordCapacity];
  int width = element.width < static_cast<int>(recordCapacity) ? element.width
                                                                : static_cast<int>(recordCapacity);
  if (element.kind == ElementKind::Integer)
    formatInteger(field, width, value.integer);
  else
    formatFixed(field, width, element.decimals, value.real);
  put(record, field, static_cast<std::size_t>(width));
}

}  // namespace

void writeBytes(ConsoleOutput& out, std::string_view bytes) {
  append(out, bytes);
}

void flushOutput(ConsoleOutput& out) {
  if (out.outputBroken || out.outputLength == 0) return;
  std::size_t length = out.outputLength;
  out.outputLength = 0;
  if (!writeAll(out.outputFd, out.output, length)) outputRefused(out);
}

void endOpenLine(ConsoleOutput& out) {
  if (out.openLine) append(out, lineBreak);
  out.openLine = false;
}

void forgetOpenLine(ConsoleOutput& out) {
  out.openLine = false;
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
        case ElementKind::Fixed:
          if (next == values.size()) {  // the message ends at a field without a value
            writeRecord(console.out, record);
            return;
          }
          putField(record, element, values[next++]);
          break;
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
