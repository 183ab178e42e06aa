/*
 * Draws text into the raster glyph by glyph and records both the string and the pixels it sets;
 * fonts must be registered first and one selected after that, since registering clears the
 * selection.
 */
#include "graphics/screen_text.h"

#include <cstddef>

int registerFonts(GraphicsScreen& screen, std::span<const std::uint8_t> image) {
  screen.fonts = readFonts(image);
  screen.font = -1;  // the old selection pointed into the old list
  return static_cast<int>(screen.fonts.size());
}

int setFont(GraphicsScreen& screen, std::string_view options) {
  screen.font = selectFont(screen.fonts, options);
  return screen.font;
}

void outputText(GraphicsScreen& screen, std::string_view text) {
  if (!screen.graphics || screen.font < 0 || screen.font >= static_cast<int>(screen.fonts.size()))
    return;
  const RasterFont& font = screen.fonts[static_cast<std::size_t>(screen.font)];
  // Glyph by glyph from the current position: each glyph's set pixels in the
  // current colour, the next glyph starting right after its width.
  int left = screen.x;
  for (unsigned char c : text) {
    int glyph = glyphIndex(font, c);
    // A character without a glyph is skipped and takes up no width.
    if (glyph < 0 || glyph >= static_cast<int>(font.glyphWidths.size())) continue;
    int width = font.glyphWidths[static_cast<std::size_t>(glyph)];
    std::size_t start = font.glyphOffsets[static_cast<std::size_t>(glyph)];
    for (int row = 0; row < font.pixelHeight; ++row) {
      for (int column = 0; column < width; ++column) {
        // Glyph rows follow each other without padding: at width 9, row 2, column 3 is start + 21.
        std::size_t at = start + static_cast<std::size_t>(row * width + column);
        if (at >= font.pixels.size() || font.pixels[at] == 0) continue;
        int px = left + column, py = screen.y + row;
        plotPixel(screen, px, py);
        // plotPixel does its own clipping, but this index needs the check: px 640 in row 0 would
        // mark the first pixel of row 1.
        if (px >= 0 && px < screenWidth && py >= 0 && py < screenHeight)
          screen.textPixels[static_cast<std::size_t>(py * screenWidth + px)] = true;
      }
    }
    left += width;
  }
  // The position has not moved, so the difference is the summed glyph widths, including parts off
  // the screen.
  screen.texts.push_back(PlacedText{screen.x, screen.y, screen.colour, left - screen.x,
                                    font.pixelHeight, std::string(text)});
}
