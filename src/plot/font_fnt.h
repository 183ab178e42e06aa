// One raster font resource (.FNT, versions 2.0 and 3.0) and the bounds-checked
// little-endian reads shared by the font-file readers.
#ifndef VARNIX_PLOT_FONT_FNT_H
#define VARNIX_PLOT_FONT_FNT_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "plot/font.h"

using Bytes = std::span<const std::uint8_t>;

enum class FntResult : std::uint8_t { Font, NotRaster, Damaged };

// Glyph pixels that one font file may unpack to in all (16 Mi).
inline constexpr std::uint64_t kPixelBudget = std::uint64_t{1} << 24;

// Reads the font resource `image`; `pixelsLeft` is what the file may still
// unpack and is reduced by this font's pixels. Vector and colour fonts and
// fonts with per-glyph A, B, C spacing are not raster fonts we can draw.
FntResult readFnt(Bytes image, std::uint64_t& pixelsLeft, RasterFont& font);

// Does [offset, offset + size) lie inside `image`?
inline bool fits(Bytes image, std::uint64_t offset, std::uint64_t size) {
  return offset <= image.size() && size <= image.size() - offset;
}

// Little-endian fields; the caller has checked that they fit.
inline unsigned word(Bytes image, std::uint64_t at) {
  return image[at] | unsigned{image[at + 1]} << 8;
}
inline std::uint32_t dword(Bytes image, std::uint64_t at) {
  return word(image, at) | std::uint32_t{word(image, at + 2)} << 16;
}

#endif
