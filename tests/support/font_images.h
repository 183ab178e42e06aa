// Small raster font files built byte by byte in memory, and glyphs shown as
// rows of text ('#' a set pixel, '.' a clear one).
#ifndef VARNIX_TESTS_SUPPORT_FONT_IMAGES_H
#define VARNIX_TESTS_SUPPORT_FONT_IMAGES_H

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/font.h"

using Image = std::vector<std::uint8_t>;

struct TestGlyph {
  int width;
  std::vector<std::string> rows;  // one per pixel row; ignored when `bits` is given
  Image bits;                     // the stored strips, as they are to appear in the file
};

struct TestFont {
  unsigned version = 0x200;  // 0x200 or 0x300
  std::string face = "Tiny";
  int height = 3;
  int averageWidth = 2;
  int firstChar = 'a';
  int defaultChar = 1;           // relative to firstChar, as stored
  unsigned type = 0;             // bit 0 set: a vector font
  std::uint32_t flags = 0x0012;  // version 3.0: one colour, proportional
  std::vector<TestGlyph> glyphs;
};

// Offsets of .FNT header fields, from the start of the font.
inline constexpr std::size_t kFntSize = 2, kFntType = 66, kFntPixHeight = 88, kFntFirstChar = 95,
                             kFntLastChar = 96, kFntDefaultChar = 97, kFntFace = 105,
                             kFntFlags = 118;
inline constexpr std::size_t fntTable(unsigned version) {
  return version == 0x300 ? 148 : 118;
}

// A .FNT image: header, glyph table with its extra entry, bitmaps, and the
// face name last, so that the font ends where the image does.
Image fntImage(const TestFont& font);

// Three glyphs 'a', 'b', 'c', one of them two strips wide.
TestFont smallFont(unsigned version);

// A .FON image: a minimal old and new executable header, a resource table
// with the given alignment shift listing a font directory (which the reader
// passes over) and then each font, and the fonts aligned, the last ending
// where the image does.
Image fonImage(const std::vector<Image>& fonts, unsigned alignShift = 4);

// Offsets in a fonImage: the new header, its resource table, and the first
// font resource entry (offset word, length word).
inline constexpr std::size_t kFonNewHeader = 0x40, kFonResourceTable = 0x80,
                             kFonFirstFontEntry = kFonResourceTable + 2 + 8 + 12 + 8;

// Little-endian stores into an image.
void putWord(Image& image, std::size_t at, unsigned value);
void putDword(Image& image, std::size_t at, std::uint32_t value);

// Glyph `index` of a font as rows of text.
std::vector<std::string> glyphRows(const RasterFont& font, int index);

// Every glyph lies inside `pixels`, every pixel is 0 or 1, the default
// character is a glyph: what drawing relies on for any font from readFonts.
bool wellFormed(const RasterFont& font);

#endif
