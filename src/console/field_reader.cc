// The field reader: one input line taken from the input stream, with the
// terminal's late replies dropped from it, then its fixed-column fields.
#include <cstdio>

#include "console/console.h"
#include "escapes/sequences.h"
#include "escapes/terminal_input.h"

namespace {

// The terminal's replies to the questions asked when a picture takes it
// over may come after their wait, into a line typed at the terminal: the
// device attributes (CSI ? ... c), the window and a cell in pixels (CSI 4 ;
// ... t, CSI 6 ; ... t), the largest sixel picture (CSI ? 2 ; ... S), a mode (CSI ? ... $ y) and the
// graphics protocol's reply (ESC _ G ... ESC \). No key sends any of these,
// so they are dropped wherever they come; every other sequence (an arrow
// key, say) is kept as typed.
constexpr std::size_t longestReply = 128;

bool isTerminalReply(const InputPiece& piece) {
  if (piece.kind == InputKind::String)
    return piece.introducer == sequence::applicationIntroducer && piece.body.starts_with('G');
  if (piece.kind != InputKind::Sequence) return false;
  switch (piece.final) {
    case 'c':
      return piece.body.starts_with('?');
    case 't':
      return piece.body.starts_with("4;") || piece.body.starts_with("6;");
    case 'S':
      return piece.body.starts_with("?2;");
    case 'y':
      return piece.body.starts_with('?') && piece.body.ends_with('$');
    default:
      return false;
  }
}

// Bytes of the line: its first lineCapacity are kept, all are counted.
void keep(Console& console, std::string_view bytes) {
  for (char c : bytes) {
    if (console.lineLength < lineCapacity) console.line[console.lineLength++] = c;
    ++console.lineTotal;
  }
}

// Takes one line into console.line; false when no line is left.
bool takeLine(Console& console) {
  console.lineLength = 0;
  console.lineTotal = 0;
  TerminalInput typed;  // a sequence held while it may still turn out to be a reply
  typed.limit = longestReply;
  char c = 0;
  while (nextInputByte(console.input, c)) {
    if (console.lineEndedByReturn) {
      console.lineEndedByReturn = false;
      if (c == '\n') continue;  // the LF of a CR LF pair
    }
    if (c == '\r' || c == '\n') {
      keep(console, giveBackHeld(typed));
      console.lineEndedByReturn = c == '\r';
      return true;
    }
    if (!console.inputIsTerminal) {
      keep(console, {&c, 1});
      continue;
    }
    const InputStep step = takeInputByte(typed, c);
    keep(console, step.givenBack);
    if (step.piece.kind != InputKind::Held && !isTerminalReply(step.piece))
      keep(console, step.piece.bytes);
  }
  keep(console, giveBackHeld(typed));
  return console.lineTotal > 0;  // a last line without a line end still counts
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

// Where the fields are taken from: the line read, the layout, and the read's state.
struct FieldCursor {
  Console& console;
  const InputLayout& layout;
  bool lineWasOpen;
  std::size_t column;  // never past the line end
  std::size_t field;   // the fields taken so far
};

// Takes the next field of `element`'s width: up to a comma, which is taken
// and ends it, with blanks and tabs left out; a field that cannot be read
// ends the program with the error report naming it.
FieldValue takeField(FieldCursor& at, const LayoutElement& element) {
  Console& console = at.console;
  char text[lineCapacity];
  std::size_t textLength = 0;
  const std::size_t first = at.column;
  std::size_t end = at.column;  // the field's columns are first .. end - 1
  for (int taken = 0; taken < element.width && at.column < console.lineLength; ++taken) {
    char c = console.line[at.column++];
    if (c == ',') break;
    end = at.column;
    if (c != ' ' && c != '\t') text[textLength++] = c;
  }
  const std::string_view fieldText{text, textLength};
  FieldValue value{};
  ConsoleError error = element.kind == ElementKind::Integer
                           ? parseInteger(fieldText, value.integer)
                           : parseFixed(fieldText, element.decimals, value.real);
  if (error != ConsoleError::None) {
    const std::span<const std::string_view> names = at.layout.valueNames;
    char detail[200];
    describeField(detail, sizeof detail, at.field < names.size() ? names[at.field] : "a field",
                  first, end, {console.line + first, end - first});
    endWithRuntimeError(console, error, at.layout.name, at.lineWasOpen, detail);
  }
  ++at.field;
  return value;
}

}  // namespace

void readLine(Console& console, const InputLayout& layout, std::span<FieldValue> values) {
  bool terminal = bothTerminal(console);
  bool lineWasOpen = console.out.openLine;
  if (terminal && console.out.openLine) writeBytes(console.out, lineBreak);
  flushOutput(console.out);

  if (!takeLine(console)) endWithRuntimeError(console, ConsoleError::EndOfInput, layout.name, lineWasOpen);
  if (console.inputIsTerminal) {
    if (console.lineTotal > terminalLineLimit)
      endWithRuntimeError(console, ConsoleError::LineTooLong, layout.name, lineWasOpen);
    if (console.lineTotal > 0 && console.line[console.lineLength - 1] == 26)  // Ctrl-Z
      endWithRuntimeError(console, ConsoleError::EndOfInput, layout.name, lineWasOpen);
  }

  FieldCursor at{console, layout, lineWasOpen, 0, 0};
  for (const LayoutElement& element : layout.fields) {
    if (element.kind == ElementKind::Skip) {
      const auto width = static_cast<std::size_t>(element.width);
      at.column = at.column + width < console.lineLength ? at.column + width : console.lineLength;
    } else if (element.kind == ElementKind::Integer || element.kind == ElementKind::Fixed) {
      const std::size_t field = at.field;
      FieldValue value = takeField(at, element);
      if (field < values.size()) values[field] = value;
    }
  }
  if (terminal) console.out.openLine = false;  // the echo of Enter ended the line
}
