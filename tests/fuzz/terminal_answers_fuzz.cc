// The terminal question's parser: the fuzz data, after its first byte, is
// what a terminal sends while the question waits. The answers must not depend
// on how the bytes arrive: every field, the kitty detection included, is the
// same for the whole stream, for every split into two pieces, for pieces of
// every size from 1 to 16 and for the pieces the first byte picks. What counts
// as typed is the stream less the answers taken from it.
#include <cstdint>
#include <string>
#include <string_view>

#include "display/terminal_answers.h"
#include "display/terminal_display.h"
#include "memory_files.h"

namespace {

// Stops the fuzzer naming the first field in which `pieces` differs from `whole`.
void requireSame(const TerminalAnswers& whole, const TerminalAnswers& pieces) {
  require(pieces.attributesAnswered == whole.attributesAnswered,
          "the device attributes depend on how the bytes arrive");
  require(pieces.sixel == whole.sixel, "sixel depends on how the bytes arrive");
  require(pieces.kittyGraphics == whole.kittyGraphics,
          "the kitty detection depends on how the bytes arrive");
  require(pieces.pixelWidth == whole.pixelWidth, "the pixel width depends on how the bytes arrive");
  require(pieces.pixelHeight == whole.pixelHeight,
          "the pixel height depends on how the bytes arrive");
  require(pieces.sixelMaxWidth == whole.sixelMaxWidth &&
              pieces.sixelMaxHeight == whole.sixelMaxHeight,
          "the largest sixel picture depends on how the bytes arrive");
  require(pieces.cursorMode == whole.cursorMode, "the cursor mode depends on how the bytes arrive");
  require(pieces.typed == whole.typed, "the typed bytes depend on how the bytes arrive");
}

// The answers to `stream` given in pieces of `piece` bytes (0: all at once).
TerminalAnswers inPieces(std::string_view stream, std::size_t piece) {
  AnswerReader reader;
  const std::size_t step = piece == 0 ? stream.size() : piece;
  for (std::size_t at = 0; at < stream.size(); at += step)
    readAnswerBytes(reader, stream.substr(at, step));
  return finishAnswers(reader);
}

// Every split into two pieces is tried for streams up to this size; a
// longer one would take the fuzzer's time on the same few splits.
constexpr std::size_t everySplitLimit = 512;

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
  requireSame(whole, inPieces(stream, piece));
  for (std::size_t size = 1; size <= 16; ++size) requireSame(whole, inPieces(stream, size));
  if (stream.size() <= everySplitLimit)
    for (std::size_t at = 1; at < stream.size(); ++at) {
      AnswerReader reader;
      readAnswerBytes(reader, stream.substr(0, at));
      readAnswerBytes(reader, stream.substr(at));
      requireSame(whole, finishAnswers(reader));
    }

  require(isSubsequence(whole.typed, stream), "typed bytes that were not received");
  require(whole.sixel <= whole.attributesAnswered, "sixel without the device attributes");
  require(!whole.kittyGraphics || stream.find("\033_G") != std::string_view::npos,
          "the kitty protocol without its reply");
  require(whole.cursorMode >= 0 && whole.cursorMode <= 2, "a cursor mode not asked for");
  require(whole.pixelWidth >= 0 && whole.pixelHeight >= 0, "a negative window size");
  require(whole.sixelMaxWidth >= 0 && whole.sixelMaxHeight >= 0, "a negative sixel size");

  // Whatever sizes the answers give, a picture is none at all (a window
  // without room for a tenth of the screen) or at least a tenth of it each
  // way, and it is the screen's size or less, or the screen enlarged by a
  // whole factor of at most 4 and no larger than the terminal's largest
  // sixel picture.
  TerminalDisplay display{Presentation::Sixel, 24,  80, whole.pixelWidth, whole.pixelHeight,
                          whole.sixelMaxWidth,   whole.sixelMaxHeight};
  PictureSize fit = fitPicture(display, 640, 480);
  require((fit.width == 0 && fit.height == 0) ||
              (fit.width >= tenthOf(640) && fit.height >= tenthOf(480)),
          "a picture below a tenth of the screen");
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
