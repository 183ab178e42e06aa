#include "picture/sixel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "escapes/sequences.h"

namespace {

constexpr unsigned colours = 16;  // the palette's registers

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

// A colour register for every palette entry.
void appendPalette(std::string& out, const std::array<Rgb, 16>& palette) {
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
}

}  // namespace

std::string encodeSixel(const IndexedPicture& picture, const std::array<Rgb, 16>& palette,
                        int factor) {
  factor = std::max(factor, 1);
  const int width = picture.width * factor, height = picture.height * factor;
  std::string out(sequence::sixelIntroducer);
  out += "\"1;1;";  // raster attributes: 1:1 pixels, then the size
  appendNumber(out, width);
  out += ';';
  appendNumber(out, height);
  appendPalette(out, palette);
  // One pass over a band's rows sets, for every colour, bit k of the sixel of
  // each column where row top + k has that colour. A row of the drawn picture
  // is row y / factor of the given one, and each of its columns stands for
  // `factor` drawn ones, so every run of equal sixels is `factor` times longer.
  const auto columns = static_cast<std::size_t>(picture.width);
  std::vector<std::uint8_t> sixels(colours * columns);  // each colour's row cleared once written
  for (int top = 0; top < height; top += 6) {
    if (top > 0) out += '-';  // the next band of six rows
    unsigned present = 0;  // bit c for colour c
    for (int k = 0; k < 6 && top + k < height; ++k) {
      const std::uint8_t* row = &picture.pixels[static_cast<std::size_t>((top + k) / factor) * columns];
      for (std::size_t x = 0; x < columns; ++x) {
        const unsigned c = row[x];
        if (c >= colours) continue;  // no colour register: never painted
        sixels[c * columns + x] |= static_cast<std::uint8_t>(1u << k);
        present |= 1u << c;
      }
    }
    bool firstColour = true;
    for (unsigned c = 0; c < colours; ++c) {
      if ((present & 1u << c) == 0) continue;
      if (!firstColour) out += '$';  // back to the band's start for the next colour
      firstColour = false;
      out += '#';
      appendNumber(out, static_cast<int>(c));
      std::uint8_t* row = &sixels[c * columns];
      std::size_t end = columns;  // trailing empty sixels are left out
      while (row[end - 1] == 0) --end;
      for (std::size_t x = 0; x < end;) {
        std::size_t run = x;
        while (run < end && row[run] == row[x]) ++run;
        appendRun(out, static_cast<char>('?' + row[x]), static_cast<int>(run - x) * factor);
        x = run;
      }
      std::fill(row, row + end, std::uint8_t{0});
    }
  }
  out += sequence::sixelTerminator;
  return out;
}
