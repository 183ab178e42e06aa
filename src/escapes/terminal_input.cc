#include "escapes/terminal_input.h"

#include <cstring>

#include "escapes/sequences.h"

namespace {

using sequence::escape;

constexpr InputPiece heldPiece{InputKind::Held, 0, 0, {}, {}};

bool isIntroducer(char c) {
  return c == sequence::controlIntroducer || c == sequence::applicationIntroducer ||
         c == sequence::deviceIntroducer;
}

bool isParameterOrIntermediate(unsigned char u) {
  return u >= 0x20 && u <= 0x3F;
}

bool isFinal(unsigned char u) {
  return u >= 0x40 && u <= 0x7E;
}

// The first `length` held bytes given back as text; the rest is dropped.
std::string_view giveBack(TerminalInput& input, std::size_t length) {
  if (length > 0) std::memcpy(input.givenBack, input.held, length);
  input.heldLength = 0;
  return {input.givenBack, length};
}

// The byte `c` with nothing held.
InputPiece begin(TerminalInput& input, char c) {
  if (c == escape) {
    input.held[0] = c;
    input.heldLength = 1;
    return heldPiece;
  }
  input.text = c;
  return {InputKind::Text, 0, 0, {&input.text, 1}, {}};
}

// The held bytes with `c` added are a whole piece of `kind`: the reader
// then holds nothing, and the piece stays in `held` until the next byte.
InputPiece whole(TerminalInput& input, InputKind kind, std::size_t frame) {
  const std::size_t length = input.heldLength;
  input.heldLength = 0;
  const std::string_view bytes{input.held, length};
  const char last = input.held[length - 1];
  return {kind, input.held[1], kind == InputKind::Sequence ? last : '\0', bytes,
          bytes.substr(2, length - 2 - frame)};
}

// `c` in a control string: its content, or ESC \, which ends it.
InputStep takeStringByte(TerminalInput& input, char c, bool room) {
  std::size_t& length = input.heldLength;
  if (input.held[length - 1] == escape && c != sequence::stringEnd) {
    // Cut short by another sequence: what came before its ESC is text.
    if (!isIntroducer(c)) return {giveBack(input, length), begin(input, c)};
    const std::string_view before = giveBack(input, length - 1);
    input.held[0] = escape;
    input.held[1] = c;
    length = 2;
    return {before, heldPiece};
  }
  if (!room) return {giveBack(input, length), begin(input, c)};
  input.held[length++] = c;
  if (length >= 4 && input.held[length - 2] == escape && c == sequence::stringEnd)
    return {{}, whole(input, InputKind::String, 2)};
  return {{}, heldPiece};
}

}  // namespace

InputStep takeInputByte(TerminalInput& input, char c) {
  std::size_t& length = input.heldLength;
  if (length == 0) return {{}, begin(input, c)};
  const std::size_t limit =
      input.limit == 0 || input.limit > heldCapacity ? heldCapacity : input.limit;
  const bool room = length < limit;
  const auto u = static_cast<unsigned char>(c);
  if (length == 1) {  // after ESC: a control sequence, a string, or neither
    if (!isIntroducer(c)) return {giveBack(input, length), begin(input, c)};
    input.held[length++] = c;
    return {{}, heldPiece};
  }
  if (input.held[1] != sequence::controlIntroducer) return takeStringByte(input, c, room);
  // Parameter and intermediate bytes, then a final byte.
  if (room && isParameterOrIntermediate(u)) {
    input.held[length++] = c;
    return {{}, heldPiece};
  }
  if (room && isFinal(u)) {
    input.held[length++] = c;
    return {{}, whole(input, InputKind::Sequence, 1)};
  }
  return {giveBack(input, length), begin(input, c)};
}

std::string_view giveBackHeld(TerminalInput& input) {
  return giveBack(input, input.heldLength);
}

std::size_t numericParameters(std::string_view body, std::span<int> values) {
  std::size_t count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = body.find(';', start);
    const std::string_view part =
        body.substr(start, end == std::string_view::npos ? end : end - start);
    int value = part.empty() || part.size() > 6 ? -1 : 0;
    for (char c : part) {
      if (c < '0' || c > '9') {
        value = -1;
        break;
      }
      if (value >= 0) value = value * 10 + (c - '0');
    }
    if (count < values.size()) values[count] = value;
    ++count;
    if (end == std::string_view::npos) return count;
    start = end + 1;
  }
}
