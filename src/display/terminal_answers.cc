#include "display/terminal_answers.h"

#include <cstddef>
#include <vector>

#include "display/kitty_graphics.h"

namespace {

// The numeric parameters of a control sequence; -1 for an empty or
// non-numeric one.
std::vector<int> parameters(std::string_view text) {
  std::vector<int> values;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(';', start);
    std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
    int value = part.empty() || part.size() > 6 ? -1 : 0;
    for (char c : part) {
      if (c < '0' || c > '9') {
        value = -1;
        break;
      }
      if (value >= 0) value = value * 10 + (c - '0');
    }
    values.push_back(value);
    if (end == std::string_view::npos) return values;
    start = end + 1;
  }
}

// Takes the control sequence `sequence` (ESC '[' ... final) as an answer;
// false when it is none of the answers asked for.
bool takeAnswer(std::string_view sequence, TerminalAnswers& answers) {
  char final = sequence.back();
  std::string_view body = sequence.substr(2, sequence.size() - 3);
  if (final == 'c' && !body.empty() && body.front() == '?') {  // CSI ? Ps ; ... c
    for (int p : parameters(body.substr(1)))
      if (p == 4) answers.sixel = true;
    answers.attributesAnswered = true;
    return true;
  }
  if (final == 't') {  // CSI 4 ; height ; width t, the window; CSI 6 ; height ; width t, a cell
    std::vector<int> p = parameters(body);
    if (p.size() != 3 || (p[0] != 4 && p[0] != 6) || p[1] < 0 || p[2] < 0) return false;
    (p[0] == 4 ? answers.pixelHeight : answers.cellHeight) = p[1];
    (p[0] == 4 ? answers.pixelWidth : answers.cellWidth) = p[2];
    return true;
  }
  if (final == 'S' && body.size() > 1 && body.front() == '?') {  // CSI ? 2 ; 0 ; width ; height S
    std::vector<int> p = parameters(body.substr(1));
    if (p.size() < 2 || p[0] != 2) return false;
    if (p.size() == 4 && p[1] == 0 && p[2] > 0 && p[3] > 0) {  // 0: told; else refused
      answers.sixelMaxWidth = p[2];
      answers.sixelMaxHeight = p[3];
    }
    return true;
  }
  if (final == 'y' && body.size() > 2 && body.front() == '?' && body.back() == '$') {
    std::vector<int> p = parameters(body.substr(1, body.size() - 2));  // CSI ? 25 ; Ps $ y
    if (p.size() != 2 || p[0] != 25) return false;
    answers.cursorMode = p[1] == 1 || p[1] == 2 ? p[1] : 0;
    return true;
  }
  return false;
}

}  // namespace

void readAnswerBytes(AnswerReader& reader, std::string_view bytes) {
  std::string& pending = reader.pending;
  TerminalAnswers& answers = reader.answers;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (pending.size() == 1) {  // after ESC: the second byte says what kind of sequence begins
      if (c == '[' || c == '_') {
        pending += c;
        continue;
      }
      answers.typed += pending;  // a lone ESC is the user's
      pending.clear();
    } else if (!pending.empty() && pending[1] == '_') {
      // ESC _ ... ESC \: the graphics protocol's reply, or the user's bytes.
      if (pending.back() == '\033' && c != '\\') {
        // Cut short by another sequence: what came so far is the user's.
        pending.pop_back();
        answers.typed += pending;
        pending.assign(1, '\033');
        readAnswerBytes(reader, std::string_view(&c, 1));  // c after that ESC
        continue;
      }
      pending += c;
      if (pending.size() >= 4 && pending.ends_with("\033\\")) {
        bool ok = false;
        std::string_view content(pending.data() + 2, pending.size() - 4);
        if (isKittyReply(content, ok))
          answers.kittyGraphics = answers.kittyGraphics || (ok && !answers.attributesAnswered);
        else
          answers.typed += pending;
        pending.clear();
      }
      continue;
    } else if (!pending.empty() && pending[1] == '[') {
      // A control sequence: parameter and intermediate bytes, then a final byte.
      if (u >= 0x20 && u <= 0x3F) {
        pending += c;
        continue;
      }
      if (u >= 0x40 && u <= 0x7E) {
        pending += c;
        if (!takeAnswer(pending, answers)) answers.typed += pending;  // a key such as an arrow
        pending.clear();
        continue;
      }
      answers.typed += pending;  // not a control sequence: the user's bytes
      pending.clear();
    }
    if (c == '\033')
      pending = c;
    else
      answers.typed += c;
  }
}

TerminalAnswers finishAnswers(AnswerReader& reader) {
  reader.answers.typed += reader.pending;
  reader.pending.clear();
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
