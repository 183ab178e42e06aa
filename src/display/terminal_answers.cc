#include "display/terminal_answers.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "display/kitty_graphics.h"

namespace {

// Whether one of the parameters of `body` is `value`.
bool hasParameter(std::string_view body, int value) {
  for (std::size_t at = 0;;) {
    const std::size_t end = std::min(body.find(';', at), body.size());
    int p = -1;
    numericParameters(body.substr(at, end - at), std::span<int>(&p, 1));
    if (p == value) return true;
    if (end == body.size()) return false;
    at = end + 1;
  }
}

// Takes the control sequence `body` `final` as an answer; false when it is
// none of the answers asked for.
bool takeAnswer(std::string_view body, char final, TerminalAnswers& answers) {
  int p[4];
  if (final == 'c' && !body.empty() && body.front() == '?') {  // CSI ? Ps ; ... c
    if (hasParameter(body.substr(1), 4)) answers.sixel = true;
    answers.attributesAnswered = true;
    return true;
  }
  if (final == 't') {  // CSI 4 ; height ; width t, the window; CSI 6 ; height ; width t, a cell
    if (numericParameters(body, p) != 3 || (p[0] != 4 && p[0] != 6) || p[1] < 0 || p[2] < 0)
      return false;
    (p[0] == 4 ? answers.pixelHeight : answers.cellHeight) = p[1];
    (p[0] == 4 ? answers.pixelWidth : answers.cellWidth) = p[2];
    return true;
  }
  if (final == 'S' && body.size() > 1 && body.front() == '?') {  // CSI ? 2 ; 0 ; width ; height S
    const std::size_t count = numericParameters(body.substr(1), p);
    if (count < 2 || p[0] != 2) return false;
    if (count == 4 && p[1] == 0 && p[2] > 0 && p[3] > 0) {  // 0: told; else refused
      answers.sixelMaxWidth = p[2];
      answers.sixelMaxHeight = p[3];
    }
    return true;
  }
  if (final == 'y' && body.size() > 2 && body.front() == '?' && body.back() == '$') {
    // CSI ? 25 ; Ps $ y
    if (numericParameters(body.substr(1, body.size() - 2), p) != 2 || p[0] != 25) return false;
    answers.cursorMode = p[1] == 1 || p[1] == 2 ? p[1] : 0;
    return true;
  }
  return false;
}

// A piece of what the terminal sent: an answer, our graphics reply, or the user's bytes.
void takePiece(const InputPiece& piece, TerminalAnswers& answers) {
  bool ok = false;
  switch (piece.kind) {
    case InputKind::Held:
      return;
    case InputKind::Sequence:
      if (!takeAnswer(piece.body, piece.final, answers)) answers.typed += piece.bytes;  // a key
      return;
    case InputKind::String:
      if (piece.introducer == sequence::applicationIntroducer && isKittyReply(piece.body, ok))
        answers.kittyGraphics = answers.kittyGraphics || (ok && !answers.attributesAnswered);
      else
        answers.typed += piece.bytes;
      return;
    case InputKind::Text:
      answers.typed += piece.bytes;
      return;
  }
}

}  // namespace

void readAnswerBytes(AnswerReader& reader, std::string_view bytes) {
  for (char c : bytes) {
    const InputStep step = takeInputByte(reader.input, c);
    reader.answers.typed += step.givenBack;
    takePiece(step.piece, reader.answers);
  }
}

TerminalAnswers finishAnswers(AnswerReader& reader) {
  reader.answers.typed += giveBackHeld(reader.input);
  return reader.answers;
}

TerminalAnswers readTerminalAnswers(std::string_view bytes) {
  AnswerReader reader;
  readAnswerBytes(reader, bytes);
  return finishAnswers(reader);
}

std::string editAsTerminal(std::string_view typed, const TerminalKeys& keys, bool& endOfInput) {
  auto is = [](char c, int key) { return key != noKey && static_cast<unsigned char>(c) == key; };
  std::string lines;
  std::size_t lineStart = 0;  // where the line being typed begins in `lines`
  endOfInput = false;
  for (char c : typed) {
    // An end-of-file key pressed before the terminal was switched reaches a
    // byte-by-byte read as a NUL, the way the system keeps it in the line.
    if (is(c, keys.endOfFile) || c == '\0') {
      if (lines.size() == lineStart) {  // on an empty line: the end of the input
        endOfInput = true;
        break;
      }
      lineStart = lines.size();  // inside a line: what was typed is handed over
    } else if (is(c, keys.erase)) {
      if (lines.size() > lineStart) lines.pop_back();
    } else if (is(c, keys.kill)) {
      lines.resize(lineStart);
    } else {
      lines += c;
      if (c == '\n' || is(c, keys.endOfLine)) lineStart = lines.size();
    }
  }
  return lines;
}
