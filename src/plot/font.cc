#include "plot/font.h"

// Placeholder until the font-file reader lands: no font is ever registered.
std::vector<RasterFont> readFonts(std::span<const std::uint8_t>) { return {}; }
std::vector<RasterFont> readFontFile(const char*) { return {}; }
int selectFont(const std::vector<RasterFont>&, std::string_view) { return -1; }
int glyphIndex(const RasterFont& font, unsigned char c) {
  int index = c - font.firstChar;
  if (c < font.firstChar || c > font.lastChar) index = font.defaultChar;
  return index;
}
