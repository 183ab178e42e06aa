/*
 * Turns a sixel control string back into a grid of register numbers and gives up at the first
 * thing it does not accept. Reader keeps the position and takes numbers, decodeSixel acts on one
 * command byte at a time, and paint fills columns of six pixels at the current place. The raster
 * attributes must come before any painted pixel, since they set the size that painting is checked
 * against.
 */
#include "support/sixel_decoder.h"

#include <cstddef>

namespace {

struct Reader {
  std::string_view text;
  std::size_t at = 0;

  bool more() const { return at < text.size(); }
  char peek() const { return text[at]; }
  bool digit() const { return more() && peek() >= '0' && peek() <= '9'; }
  int number() {
    int value = 0;
    while (digit()) value = value * 10 + (text[at++] - '0');
    return value;
  }
  // Numbers separated by ';'.
  std::vector<int> numbers() {
    // A missing number reads as 0, so "1;;3" gives 1, 0, 3 and the list is never empty.
    std::vector<int> values{number()};
    while (more() && peek() == ';') {
      ++at;
      values.push_back(number());
    }
    return values;
  }
};

}  // namespace

DecodedSixel decodeSixel(std::string_view bytes) {
  DecodedSixel out;
  std::size_t start = bytes.find("\033P");
  if (start == std::string_view::npos) {
    out.error = "no device control string";
    return out;
  }
  Reader in{bytes, start + 2};
  in.numbers();
  if (!in.more() || in.peek() != 'q') {
    out.error = "not a sixel string";
    return out;
  }
  ++in.at;
  int x = 0, y = 0, colour = 0;
  // Bit 0 is the top pixel: '@' gives 64 - 63 = 1 and paints only that one, '~' gives 63 and
  // paints all six. Clear bits leave earlier colours alone.
  auto paint = [&](int bits, int count) {
    for (int i = 0; i < count; ++i, ++x)
      for (int k = 0; k < 6; ++k) {
        if ((bits >> k & 1) == 0) continue;
        if (x >= out.width || y + k >= out.height) {
          out.error = "painted outside the raster";
          return;
        }
        out.pixels[static_cast<std::size_t>((y + k) * out.width + x)] = colour;
      }
  };
  while (in.more() && out.error.empty()) {
    char c = in.text[in.at++];
    if (c == '\033') {
      if (!in.more() || in.peek() != '\\') out.error = "ESC without ST";
      return out;
    } else if (c == '"') {
      std::vector<int> p = in.numbers();
      if (p.size() != 4 || p[0] != 1 || p[1] != 1) {
        out.error = "raster attributes are not 1:1 with a size";
        return out;
      }
      out.width = p[2];
      out.height = p[3];
      out.pixels.assign(static_cast<std::size_t>(out.width * out.height), -1);
    } else if (c == '#') {
      std::vector<int> p = in.numbers();
      colour = p[0];
      if (colour < 0 || colour > 255) out.error = "register out of range";
      if (p.size() == 5 && out.error.empty()) {
        if (p[1] != 2) out.error = "colour not given as RGB";
        out.registers[static_cast<std::size_t>(colour)] = {p[2], p[3], p[4]};
        out.defined[static_cast<std::size_t>(colour)] = true;
      } else if (p.size() != 1) {
        out.error = "bad colour introducer";
      }
    } else if (c == '!') {
      // "!5~" paints five full columns.
      int count = in.number();
      if (!in.more() || in.peek() < '?' || in.peek() > '~') {
        out.error = "repeat without a sixel";
        return out;
      }
      paint(in.text[in.at++] - '?', count);
    } else if (c == '$') {
      // Back to the left edge of the same band, so another colour can be laid over it; '-' moves
      // six rows down instead.
      x = 0;
    } else if (c == '-') {
      x = 0;
      y += 6;
    } else if (c >= '?' && c <= '~') {
      paint(c - '?', 1);
    } else {
      out.error = std::string("unexpected byte ") + std::to_string(static_cast<unsigned char>(c));
    }
  }
  if (out.error.empty()) out.error = "no string terminator";
  return out;
}
