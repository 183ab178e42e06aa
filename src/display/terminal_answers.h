// The terminal's answers to the questions asked when a picture takes it over,
// told apart from the bytes the user typed meanwhile.
#ifndef VARNIX_DISPLAY_TERMINAL_ANSWERS_H
#define VARNIX_DISPLAY_TERMINAL_ANSWERS_H

#include <cstddef>
#include <string>
#include <string_view>

#include "escapes/sequences.h"
#include "escapes/terminal_input.h"
#include "host/terminal.h"

// The questions the answers are read for, as written.
inline constexpr std::string_view terminalQuestions = sequence::questions.view();

struct TerminalAnswers {
  bool attributesAnswered;  // the device attributes arrived: nothing more to wait for
  bool sixel;               // one of their parameters is exactly 4
  bool kittyGraphics;       // "OK" to our graphics query came before them
  int pixelWidth;           // the window in pixels; 0 when not told
  int pixelHeight;
  int cellWidth;  // a cell in pixels; 0 when not told
  int cellHeight;
  int sixelMaxWidth;  // the largest sixel picture the terminal shows; 0 when not told
  int sixelMaxHeight;
  int cursorMode;     // 1 shown, 2 hidden, 0 not told
  std::string typed;  // every other byte, in the order it came
};

// The answers as the bytes arrive, piece by piece: each byte is looked at
// once, however the bytes are divided.
struct AnswerReader {
  TerminalAnswers answers{};
  TerminalInput input;  // a sequence begun and not yet ended
};

// Takes the next bytes received.
void readAnswerBytes(AnswerReader& reader, std::string_view bytes);

// The answers once nothing more is to come; a sequence cut short counts as typed.
TerminalAnswers finishAnswers(AnswerReader& reader);

// All the bytes received in one piece.
TerminalAnswers readTerminalAnswers(std::string_view bytes);

// What line-by-line input with the given keys would have made of bytes
// typed while the terminal was read byte by byte: the erase and kill keys
// edit the line being typed, and the end-of-file key at the start of a line
// ends the input (`endOfInput`; nothing after it counts). A NUL counts as
// the end-of-file key, which is how one pressed before the switch arrives.
std::string editAsTerminal(std::string_view typed, const TerminalKeys& keys, bool& endOfInput);

#endif
