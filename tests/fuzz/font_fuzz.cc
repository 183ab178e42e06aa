// The font-file reader: any image either gives no font or fonts whose glyph
// tables and pixels can be drawn from without leaving them.
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/font.h"
#include "memory_files.h"

namespace {

void checkFont(const RasterFont& font) {
  require(font.lastChar >= font.firstChar, "a font without glyphs");
  // Both ends of the range are included, so 32 to 126 gives 95. The check above keeps the
  // difference from going negative and turning into a huge unsigned count.
  auto glyphs = static_cast<std::size_t>(font.lastChar - font.firstChar + 1);
  require(font.glyphWidths.size() == glyphs, "glyph widths do not match the character range");
  require(font.glyphOffsets.size() == glyphs, "glyph offsets do not match the character range");
  require(font.pixelHeight >= 0, "a negative pixel height");
  for (std::size_t g = 0; g < glyphs; ++g) {
    int width = font.glyphWidths[g];
    require(width >= 0, "a negative glyph width");
    // The sum is done in 64 bits so that a large height and width can't wrap round to a small end
    // that passes. The end is one past the last pixel, so it may equal the table's size: offset
    // 10, height 18 and width 9 end at 172.
    std::uint64_t end = std::uint64_t{font.glyphOffsets[g]} +
                        std::uint64_t(font.pixelHeight) * std::uint64_t(width);
    require(end <= font.pixels.size(), "a glyph's pixels lie outside the pixel table");
  }
  for (std::uint8_t pixel : font.pixels) require(pixel <= 1, "a pixel other than 0 or 1");
  // Every byte value must reach a glyph, so the -1 that glyphIndex gives for an unusable default
  // character also fails here.
  for (int c = 0; c < 256; ++c) {
    int index = glyphIndex(font, static_cast<unsigned char>(c));
    require(index >= 0 && static_cast<std::size_t>(index) < glyphs, "a character maps to no glyph");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<RasterFont> fonts = readFonts(std::span<const std::uint8_t>{data, size});
  for (const RasterFont& font : fonts) checkFont(font);
  for (const char* options : {"t'helv'h18w9", "t'HELV'", "h18", "w9", "", "t'helv"}) {
    int chosen = selectFont(fonts, options);
    // The size is cast to int because -1 compared with an unsigned size would count as a huge
    // number. With no fonts, only -1 passes.
    require(chosen >= -1 && chosen < static_cast<int>(fonts.size()),
            "a selection outside the fonts");
  }
  return 0;
}
