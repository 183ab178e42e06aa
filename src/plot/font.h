// Raster fonts read from a font file, for the plot's titles and labels.
#ifndef VARNIX_PLOT_FONT_H
#define VARNIX_PLOT_FONT_H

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
  int defaultChar = 0;
  std::vector<int> glyphWidths;             // lastChar - firstChar + 1 entries
  std::vector<std::uint32_t> glyphOffsets;  // where each glyph starts in `pixels`
  std::vector<std::uint8_t> pixels;         // per glyph: pixelHeight rows of its width, 0 or 1
};

// Every raster font of a font file image; empty when the image is damaged.
std::vector<RasterFont> readFonts(std::span<const std::uint8_t> image);

// readFonts of the named file; empty when it cannot be read.
std::vector<RasterFont> readFontFile(const char* path);

// The font that an option text such as "t'helv'h18w9" selects, or -1.
int selectFont(const std::vector<RasterFont>& fonts, std::string_view options);

// The glyph drawn for character `c`: the default character outside the range.
int glyphIndex(const RasterFont& font, unsigned char c);

#endif
