#include "picture/sixel.h"

#include <cstddef>
#include <cstdint>

namespace {

void appendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

// A run of one sixel character; runs of four and more are shorter repeated.
void appendRun(std::string& out, char sixel, int length) {
  if (length >= 4) {
    out += '!';
    appendNumber(out, length);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(length), sixel);
  }
}

int percent(std::uint8_t level) {
  return (level * 100 + 127) / 255;
}

}  // namespace

std::string encodeSixel(const IndexedPicture& picture, const std::array<Rgb, 16>& palette) {
  std::string out = "\033P9;1;0q\"1;1;";  // 1:1 pixels; raster attributes give the size
  appendNumber(out, picture.width);
  out += ';';
  appendNumber(out, picture.height);
  for (int c = 0; c < 16; ++c) {
    const Rgb& rgb = palette[static_cast<std::size_t>(c)];
    out += '#';
    appendNumber(out, c);
    out += ";2;";  // RGB in percent
    appendNumber(out, percent(rgb.r));
    out += ';';
    appendNumber(out, percent(rgb.g));
    out += ';';
    appendNumber(out, percent(rgb.b));
  }
  std::string row;
  for (int top = 0; top < picture.height; top += 6) {
    if (top > 0) out += '-';  // the next band of six rows
    bool firstColour = true;
    for (int c = 0; c < 16; ++c) {
      // One sixel per column: bit k for row top + k in colour c.
      row.assign(static_cast<std::size_t>(picture.width), '?');
      bool used = false;
      for (int x = 0; x < picture.width; ++x) {
        int bits = 0;
        for (int k = 0; k < 6 && top + k < picture.height; ++k)
          if (picture.pixels[static_cast<std::size_t>((top + k) * picture.width + x)] == c)
            bits |= 1 << k;
        row[static_cast<std::size_t>(x)] = static_cast<char>('?' + bits);
        used = used || bits != 0;
      }
      if (!used) continue;
      if (!firstColour) out += '$';  // back to the band's start for the next colour
      firstColour = false;
      out += '#';
      appendNumber(out, c);
      std::size_t end = row.find_last_not_of('?') + 1;  // trailing empty sixels are left out
      for (std::size_t x = 0; x < end;) {
        std::size_t run = x;
        while (run < end && row[run] == row[x]) ++run;
        appendRun(out, row[x], static_cast<int>(run - x));
        x = run;
      }
    }
  }
  out += "\033\\";
  return out;
}
