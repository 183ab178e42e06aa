// One raster font resource (.FNT, versions 2.0 and 3.0) and the bounds-checked
// little-endian reads shared by the font-file readers.
#ifndef VARNIX_GRAPHICS_FONT_FNT_H
#define VARNIX_GRAPHICS_FONT_FNT_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/font.h"

using Bytes = std::span<const std::uint8_t>;

enum class FntResult : std::uint8_t { Font, NotRaster, Damaged };

// The memory, in bytes, that the fonts of one file may keep in all: face
// names, glyph tables and pixels. A file's bits unpack to at most a byte
// each, so a sound file never needs more than eight bytes for each of its
// own; with a ceiling, as the plot needs one small font.
inline constexpr std::uint64_t kMemoryPerFileByte = 8;
inline constexpr std::uint64_t kMemoryCeiling = std::uint64_t{16} << 20;
std::uint64_t memoryBudget(std::size_t fileSize);

// What a font keeps besides its face, glyph table and pixels: the record,
// and its place among the resources read.
inline constexpr std::uint64_t kFontRecordCost = sizeof(RasterFont) + 64;

// Reads the font resource `image`; `budgetLeft` is the memory the file may
// still keep and is reduced by what this font keeps; a font over it counts
// as damaged. Vector and colour fonts and fonts with per-glyph A, B, C
// spacing are not raster fonts we can draw.
FntResult readFnt(Bytes image, std::uint64_t& budgetLeft, RasterFont& font);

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
