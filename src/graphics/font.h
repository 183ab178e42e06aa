// Raster fonts read from the bytes of a font file, for the plot's titles and labels.
#ifndef VARNIX_GRAPHICS_FONT_H
#define VARNIX_GRAPHICS_FONT_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct RasterFont {
  std::string face;
  int pixelHeight = 0;
  int averageWidth = 0;
  int firstChar = 0;
  int lastChar = -1;
  int defaultChar = 0;  // a glyph index: the character's code less firstChar, as in the file
  std::vector<int> glyphWidths;             // lastChar - firstChar + 1 entries
  std::vector<std::uint32_t> glyphOffsets;  // where each glyph starts in `pixels`
  std::vector<std::uint8_t> pixels;         // per glyph: pixelHeight rows of its width, 0 or 1
};

// Every raster font of a font file image: a .FON (a 16-bit Windows executable
// whose font resources each hold one font) or a bare .FNT, versions 2.0 and
// 3.0. Vector and colour fonts are passed over, and so is a font resource
// listed again. Empty when the image is damaged: any offset or size outside
// it, or fonts that would keep more memory (face names, glyph tables and
// pixels) than eight bytes for each byte of the image, or 16 MiB. Every font
// returned has at least one glyph and 0 <= defaultChar <= lastChar - firstChar.
std::vector<RasterFont> readFonts(std::span<const std::uint8_t> image);

// The first font that an option text such as "t'helv'h18w9" selects, or -1:
// t'name' the face, h and w each followed by a number the pixel height and the
// average width. Letters and the face are case-insensitive, sizes must match
// exactly; an option left out accepts any font, other letters are ignored.
// -1 also for a malformed text (an unclosed quote, h or w without digits).
int selectFont(const std::vector<RasterFont>& fonts, std::string_view options);

// The glyph drawn for character `c`, an index into glyphWidths and
// glyphOffsets: c - firstChar inside [firstChar, lastChar], else defaultChar.
// -1 only for a font whose defaultChar is no glyph, never one from readFonts.
int glyphIndex(const RasterFont& font, unsigned char c);

#endif
