// The terminal question's parser: the fuzz data, after its first byte, is
// what a terminal sends while the question waits; the first byte says into
// how large pieces it arrives. The answers must not depend on the pieces,
// and what counts as typed is the stream less the answers taken from it.
#include <cstdint>
#include <string>
#include <string_view>

#include "display/terminal_answers.h"
#include "display/terminal_display.h"
#include "memory_files.h"

namespace {

bool same(const TerminalAnswers& a, const TerminalAnswers& b) {
  return a.attributesAnswered == b.attributesAnswered && a.sixel == b.sixel &&
         a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight &&
         a.cursorMode == b.cursorMode && a.typed == b.typed &&
         a.sixelMaxWidth == b.sixelMaxWidth && a.sixelMaxHeight == b.sixelMaxHeight;
}

// Whether `part` is `whole` with some bytes left out, in order.
bool isSubsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (char c : whole)
    if (at < part.size() && part[at] == c) ++at;
  return at == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] % 17;  // 0: all at once
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  const TerminalAnswers whole = readTerminalAnswers(stream);
  AnswerReader reader;
  for (std::size_t at = 0; at < stream.size(); at += piece == 0 ? stream.size() : piece)
    readAnswerBytes(reader, stream.substr(at, piece == 0 ? stream.size() : piece));
  const TerminalAnswers pieces = finishAnswers(reader);
  require(same(whole, pieces), "the answers depend on how the bytes arrive");

  require(isSubsequence(whole.typed, stream), "typed bytes that were not received");
  require(whole.sixel <= whole.attributesAnswered, "sixel without the device attributes");
  require(whole.cursorMode >= 0 && whole.cursorMode <= 2, "a cursor mode not asked for");
  require(whole.pixelWidth >= 0 && whole.pixelHeight >= 0, "a negative window size");
  require(whole.sixelMaxWidth >= 0 && whole.sixelMaxHeight >= 0, "a negative sixel size");

  // Whatever sizes the answers give, a picture is never empty, and it is the
  // screen's size or less, or the screen enlarged by a whole factor of at
  // most 4 and no larger than the terminal's largest sixel picture.
  TerminalDisplay display{Presentation::Sixel, 24,  80, whole.pixelWidth, whole.pixelHeight,
                          whole.sixelMaxWidth,   whole.sixelMaxHeight};
  PictureSize fit = fitPicture(display, 640, 480);
  require(fit.width >= 1 && fit.height >= 1, "an empty picture");
  if (fit.width > 640 || fit.height > 480) {
    require(fit.width % 640 == 0 && fit.width / 640 <= 4 && fit.height == fit.width / 640 * 480,
            "a picture enlarged by no whole factor up to 4");
    require(whole.sixelMaxWidth == 0 ||
                (fit.width <= whole.sixelMaxWidth && fit.height <= whole.sixelMaxHeight),
            "a picture larger than the terminal shows");
  }

  const TerminalKeys keys{4, 0x7f, 0x15, noKey};
  bool endOfInput = false;
  std::string lines = editAsTerminal(whole.typed, keys, endOfInput);
  require(lines.size() <= whole.typed.size(), "line editing that adds bytes");
  return 0;
}
