#include "graphics/font_fnt.h"

#include <cstring>
#include <string_view>

namespace {

// Header fields, as offsets from the start of the font resource.
constexpr unsigned kVersion = 0, kSize = 2, kType = 66, kPixHeight = 88, kAvgWidth = 91;
constexpr unsigned kFirstChar = 95, kLastChar = 96, kDefaultChar = 97, kFace = 105;
constexpr unsigned kFlags = 118;  // version 3.0 only
constexpr unsigned kHeader2 = 118, kHeader3 = 148;

constexpr unsigned kVectorType = 0x0001;
// Version 3.0 flags for A, B, C spacing and for 16-, 256- and true-colour glyphs.
constexpr std::uint32_t kUnsupportedFlags = 0x0004 | 0x0008 | 0x0020 | 0x0040 | 0x0080;

struct GlyphEntry {
  unsigned width;
  std::uint32_t offset;
};

GlyphEntry glyphEntry(Bytes image, bool version3, std::uint64_t at) {
  return {word(image, at), version3 ? dword(image, at + 2) : word(image, at + 2)};
}

// The face name: a zero-terminated string wholly inside the font, of at
// most `longest` characters; only so far is it looked for.
bool findFace(Bytes image, std::uint32_t offset, std::uint64_t longest, std::string_view& face) {
  if (offset >= image.size()) return false;
  const std::uint64_t room = image.size() - offset;
  const auto* start = reinterpret_cast<const char*>(image.data() + offset);
  const auto* end = static_cast<const char*>(
      std::memchr(start, 0, static_cast<std::size_t>(room < longest + 1 ? room : longest + 1)));
  if (end == nullptr) return false;
  face = std::string_view(start, static_cast<std::size_t>(end - start));
  return true;
}

// A glyph's bitmap is stored in strips 8 pixels wide, each strip `height`
// bytes from the top row down, the high bit the leftmost pixel.
void unpackGlyph(Bytes image, GlyphEntry entry, int height, std::uint8_t* out) {
  const unsigned width = entry.width;
  for (unsigned x = 0; x < width; ++x) {
    const std::uint64_t strip = entry.offset + std::uint64_t{x / 8} * static_cast<unsigned>(height);
    const unsigned bit = 7 - x % 8;
    for (int y = 0; y < height; ++y)
      out[static_cast<std::size_t>(y) * width + x] =
          (image[strip + static_cast<unsigned>(y)] >> bit) & 1;
  }
}

// Where the glyph table lies and what its entries describe.
struct GlyphTable {
  bool version3;
  unsigned start, entrySize;
  int count, height;
};

GlyphEntry tableEntry(Bytes image, const GlyphTable& table, int i) {
  return glyphEntry(image, table.version3,
                    table.start + table.entrySize * static_cast<unsigned>(i));
}

// Every glyph's bitmap wholly inside the font, and their pixels counted.
bool countPixels(Bytes image, const GlyphTable& table, std::uint64_t& pixelCount) {
  for (int i = 0; i < table.count; ++i) {
    const GlyphEntry entry = tableEntry(image, table, i);
    const std::uint64_t strips = (std::uint64_t{entry.width} + 7) / 8;
    if (!fits(image, entry.offset, strips * static_cast<unsigned>(table.height))) return false;
    pixelCount += std::uint64_t{entry.width} * static_cast<unsigned>(table.height);
  }
  return true;
}

void unpackGlyphs(Bytes image, const GlyphTable& table, std::uint64_t pixelCount,
                  RasterFont& read) {
  read.pixels.resize(pixelCount);
  read.glyphWidths.reserve(static_cast<unsigned>(table.count));
  read.glyphOffsets.reserve(static_cast<unsigned>(table.count));
  std::uint32_t at = 0;
  for (int i = 0; i < table.count; ++i) {
    const GlyphEntry entry = tableEntry(image, table, i);
    read.glyphWidths.push_back(static_cast<int>(entry.width));
    read.glyphOffsets.push_back(at);
    unpackGlyph(image, entry, table.height, read.pixels.data() + at);
    at += entry.width * static_cast<unsigned>(table.height);
  }
}

}  // namespace

std::uint64_t memoryBudget(std::size_t fileSize) {
  const std::uint64_t budget = kMemoryPerFileByte * fileSize;
  return budget < kMemoryCeiling ? budget : kMemoryCeiling;
}

FntResult readFnt(Bytes image, std::uint64_t& budgetLeft, RasterFont& font) {
  if (!fits(image, 0, kHeader2)) return FntResult::Damaged;
  const unsigned version = word(image, kVersion);
  if (version != 0x200 && version != 0x300) return FntResult::Damaged;
  const bool version3 = version == 0x300;
  const unsigned headerSize = version3 ? kHeader3 : kHeader2;
  const std::uint32_t size = dword(image, kSize);
  if (size < headerSize || size > image.size()) return FntResult::Damaged;
  image = image.first(size);

  if (word(image, kType) & kVectorType) return FntResult::NotRaster;
  if (version3 && (dword(image, kFlags) & kUnsupportedFlags)) return FntResult::NotRaster;

  const int height = static_cast<int>(word(image, kPixHeight));
  const int first = image[kFirstChar], last = image[kLastChar];
  if (height == 0 || last < first) return FntResult::Damaged;
  const int count = last - first + 1;
  // The glyph table has one entry more than there are characters.
  const unsigned entrySize = version3 ? 6 : 4;
  if (!fits(image, headerSize, std::uint64_t{entrySize} * static_cast<unsigned>(count + 1)))
    return FntResult::Damaged;

  const GlyphTable table{version3, headerSize, entrySize, count, height};
  std::uint64_t pixelCount = 0;
  if (!countPixels(image, table, pixelCount)) return FntResult::Damaged;
  // Everything the font keeps, counted before any of it is made.
  const std::uint64_t tableCost =
      static_cast<unsigned>(count) * std::uint64_t{sizeof(int) + sizeof(std::uint32_t)};
  std::uint64_t cost = kFontRecordCost + tableCost + pixelCount;
  if (cost > budgetLeft) return FntResult::Damaged;
  std::string_view face;
  if (!findFace(image, dword(image, kFace), budgetLeft - cost, face)) return FntResult::Damaged;
  cost += face.size();

  RasterFont read;
  read.face = face;
  read.pixelHeight = height;
  read.averageWidth = static_cast<int>(word(image, kAvgWidth));
  read.firstChar = first;
  read.lastChar = last;
  // Stored relative to the first character; one outside the font falls back
  // to the first glyph so that every character has something to draw.
  read.defaultChar = image[kDefaultChar] < count ? image[kDefaultChar] : 0;
  unpackGlyphs(image, table, pixelCount, read);
  budgetLeft -= cost;
  font = std::move(read);
  return FntResult::Font;
}
