// The one reader of what a terminal sends: its pieces, each sequence whole
// or given back as text, every byte in its place.
#include "escapes/terminal_input.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/text.h"

namespace {

// The pieces as text: `text` for text given back or read, [body final] for
// a control sequence, _{body} and P{body} for the strings.
std::string pieces(std::string_view bytes, std::size_t limit) {
  TerminalInput input;
  input.limit = limit;
  std::string shown, text;
  // Text is gathered until a sequence, a string or the end of input closes it, so neighbouring
  // text bytes share one pair of backquotes. With no text gathered nothing is added, not even
  // empty quotes.
  auto flush = [&] {
    if (!text.empty()) shown += "`" + visible(text) + "`";
    text.clear();
  };
  for (char c : bytes) {
    const InputStep got = takeInputByte(input, c);
    // Bytes given back were sent before the piece this step yields, so they go in first; the other
    // way round would swap them in the result.
    text += got.givenBack;
    const InputPiece& piece = got.piece;
    if (piece.kind == InputKind::Text) text += piece.bytes;
    if (piece.kind != InputKind::Sequence && piece.kind != InputKind::String) continue;
    flush();
    if (piece.kind == InputKind::Sequence)
      shown += "[" + std::string(piece.body) + piece.final + "]";
    else
      shown += std::string(1, piece.introducer) + "{" + std::string(piece.body) + "}";
  }
  // A sequence still unfinished when the bytes run out, such as ESC [ ? 6, shows up only here. It
  // must be added before the last flush or it would be lost.
  text += giveBackHeld(input);
  flush();
  return shown;
}

TEST(TerminalInput, PiecesWholeOrGivenBackAsText) {
  struct Case {
    const char* what;
    std::string_view bytes;
    std::size_t limit;  // 0: as many as the reader holds
    const char* pieces;
  };
  // The limit counts the introducing bytes too: ESC [ 1 ; 2 c is six bytes and passes at 6, while
  // a string whose body alone is six bytes does not.
  const Case cases[] = {
      {"text", "ab\r", 0, "`ab\\r`"},
      {"an answer between text", "4\033[?62;4c2", 0, "`4`[?62;4c]`2`"},
      {"an arrow key", "\033[Aok", 0, "[A]`ok`"},
      {"intermediate bytes", "\033[?25;1$y", 0, "[?25;1$y]"},
      {"an application string", "\033_Gi=31;OK\033\\x", 0, "_{Gi=31;OK}`x`"},
      {"a device string", "\033P1$r0m\033\\", 0, "P{1$r0m}"},
      {"an empty string", "\033_\033\\", 0, "_{}"},
      {"a lone escape", "\033x", 0, "`\\x1bx`"},
      {"an escape, then a sequence", "\033\033[c", 0, "`\\x1b`[c]"},
      {"a sequence broken by a control", "\033[12\ta", 0, "`\\x1b[12\\x09a`"},
      {"a sequence cut short by the end", "\033[?6", 0, "`\\x1b[?6`"},
      {"a string cut short by a sequence", "\033_Gi=31;O\033[?62c", 0, "`\\x1b_Gi=31;O`[?62c]"},
      {"a string cut short by an escape", "\033_ab\033\033[c", 0, "`\\x1b_ab\\x1b`[c]"},
      {"a string cut short by text", "\033_ab\033x", 0, "`\\x1b_ab\\x1bx`"},
      {"a sequence longer than the limit", "\033[1;2;3c", 6, "`\\x1b[1;2;3c`"},
      {"a sequence at the limit", "\033[1;2c", 6, "[1;2c]"},
      {"a string longer than the limit", "\033_abcdef\033\\", 6, "`\\x1b_abcdef\\x1b\\`"},
  };
  for (const Case& c : cases) EXPECT_EQ(pieces(c.bytes, c.limit), c.pieces) << c.what;
}

TEST(TerminalInput, NumericParameters) {
  struct Case {
    std::string_view body;
    std::size_t count;
    int first, second;
  };
  // The count covers every field, even beyond the two stored: "4;480;640" gives 3. An empty field,
  // one with a "?" or one of seven digits reads as -1.
  const Case cases[] = {
      {"4;480;640", 3, 4, 480}, {"", 1, -1, 0},       {"62;", 2, 62, -1},
      {"1234567;2", 2, -1, 2},  {"?62;4", 2, -1, 4},  {"123456", 1, 123456, 0},
  };
  for (const Case& c : cases) {
    // Starting from 0 tells a parameter the body lacks, still 0, from one present without a usable
    // number, -1.
    int values[2] = {0, 0};
    EXPECT_EQ(numericParameters(c.body, values), c.count) << c.body;
    EXPECT_EQ(values[0], c.first) << c.body;
    EXPECT_EQ(values[1], c.second) << c.body;
  }
}

}  // namespace
