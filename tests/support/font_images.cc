/*
 * Builds bitmap font files in memory, field by field, and turns decoded fonts back into text or
 * checks their structure. A TestFont goes through fntImage, which appends header, glyph table,
 * bitmaps and face name in that order; fonImage then wraps such images in an executable's resource
 * table. Offsets and sizes that depend on later data are first written as zero and overwritten
 * through putWord and putDword once known.
 */
#include "support/font_images.h"

namespace {

void word(Image& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}
void dword(Image& out, std::uint32_t value) {
  word(out, value & 0xFFFF);
  word(out, value >> 16);
}

// Strips 8 pixels wide, each its rows from the top, the high bit leftmost.
Image strips(const TestGlyph& glyph, int height) {
  // Strips supplied by the test go out unchanged, whatever their length, so they need not agree
  // with the glyph's width and height.
  if (!glyph.bits.empty()) return glyph.bits;
  Image out;
  // Strips form the outer loop: all rows of columns 0 to 7 come before any row of columns 8 to 15.
  // The 10-wide glyph of smallFont becomes 80 40 FF for its first strip and 40 80 C0 for its
  // second, in hexadecimal.
  for (int strip = 0; strip * 8 < glyph.width; ++strip)
    for (int y = 0; y < height; ++y) {
      unsigned bits = 0;
      for (int x = strip * 8; x < strip * 8 + 8 && x < glyph.width; ++x)
        if (glyph.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#')
          bits |= 0x80u >> (x - strip * 8);
      out.push_back(static_cast<std::uint8_t>(bits));
    }
  return out;
}

}  // namespace

// Overwrites two bytes that must already exist: the index is not checked and the image does not
// grow.
void putWord(Image& image, std::size_t at, unsigned value) {
  image[at] = static_cast<std::uint8_t>(value & 0xFF);
  image[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}
void putDword(Image& image, std::size_t at, std::uint32_t value) {
  putWord(image, at, value & 0xFFFF);
  putWord(image, at + 2, value >> 16);
}

// Each append fixes where the next field lands, so adding or resizing one would shift the later
// fields away from the kFnt offsets.
Image fntImage(const TestFont& font) {
  const bool version3 = font.version == 0x300;
  const std::size_t count = font.glyphs.size();
  Image out;
  word(out, font.version);
  dword(out, 0);        // size, below
  out.resize(66, 'c');  // copyright
  word(out, font.type);
  word(out, 10);  // points
  word(out, 96);  // resolutions
  word(out, 96);
  word(out, static_cast<unsigned>(font.height - 1));  // ascent
  word(out, 0);                                       // leadings
  word(out, 0);
  out.insert(out.end(), {0, 0, 0});  // italic, underline, strike-out
  word(out, 700);
  out.push_back(0);  // character set
  word(out, 0);      // pixel width
  word(out, static_cast<unsigned>(font.height));
  out.push_back(0x21);
  word(out, static_cast<unsigned>(font.averageWidth));
  word(out, 8);  // maximum width
  out.push_back(static_cast<std::uint8_t>(font.firstChar));
  out.push_back(static_cast<std::uint8_t>(font.firstChar + static_cast<int>(count) - 1));
  out.push_back(static_cast<std::uint8_t>(font.defaultChar));
  out.push_back(0);  // break character
  word(out, 0);      // width bytes
  dword(out, 0);     // device
  dword(out, 0);     // face, below
  dword(out, 0);     // bits pointer
  dword(out, 0);     // bits offset
  out.push_back(0);
  if (version3) {
    dword(out, font.flags);
    out.resize(148, 0);
  }
  // The table, with its extra entry: a blank glyph as wide as the average.
  std::vector<Image> bitmaps;
  for (const TestGlyph& glyph : font.glyphs) bitmaps.push_back(strips(glyph, font.height));
  bitmaps.push_back(Image(static_cast<std::size_t>((font.averageWidth + 7) / 8 * font.height)));
  // Bitmaps start after count + 1 table entries. For smallFont in version 2 that is 118 + 4 * 4 =
  // 134; the glyphs then start at 134, 137 and 143, and the extra one at 146.
  std::size_t at = out.size() + (count + 1) * (version3 ? 6 : 4);
  for (std::size_t i = 0; i <= count; ++i) {
    word(out, static_cast<unsigned>(i < count ? font.glyphs[i].width : font.averageWidth));
    if (version3)
      dword(out, static_cast<std::uint32_t>(at));
    else
      word(out, static_cast<unsigned>(at));
    at += bitmaps[i].size();
  }
  for (const Image& bitmap : bitmaps) out.insert(out.end(), bitmap.begin(), bitmap.end());
  // The face offset is the image's length at this point, so it can be filled in only after the
  // bitmaps are written.
  putDword(out, kFntFace, static_cast<std::uint32_t>(out.size()));
  out.insert(out.end(), font.face.begin(), font.face.end());
  out.push_back(0);
  putDword(out, kFntSize, static_cast<std::uint32_t>(out.size()));
  return out;
}

TestFont smallFont(unsigned version) {
  TestFont font;
  font.version = version;
  font.glyphs = {
      {3, {"#.#", ".#.", "#.#"}, {}},
      {10, {"#........#", ".#......#.", "##########"}, {}},
      {1, {"#", ".", "#"}, {}},
  };
  return font;
}

Image fonImage(const std::vector<Image>& fonts, unsigned alignShift) {
  const std::size_t unit = std::size_t{1} << alignShift;
  Image out(kFonResourceTable);
  out[0] = 'M';
  out[1] = 'Z';
  putDword(out, 0x3C, kFonNewHeader);
  out[kFonNewHeader] = 'N';
  out[kFonNewHeader + 1] = 'E';
  putWord(out, kFonNewHeader + 0x24, kFonResourceTable - kFonNewHeader);
  word(out, alignShift);
  const Image directory = {1, 0, 1, 0, 'd', 'i', 'r'};  // not read
  word(out, 0x8007);
  word(out, 1);
  dword(out, 0);
  const std::size_t directoryEntry = out.size();
  out.resize(out.size() + 12);
  word(out, 0x8008);
  word(out, static_cast<unsigned>(fonts.size()));
  dword(out, 0);
  const std::size_t fontEntries = out.size();
  out.resize(out.size() + 12 * fonts.size());
  word(out, 0);
  putWord(out, kFonNewHeader + 0x26, static_cast<unsigned>(out.size() - kFonNewHeader));

  // Offset and length are stored in units of 1 << alignShift bytes, so a resource must start on a
  // unit boundary or the shift would lose the low bits of its offset. Lengths round up: at shift 4
  // a 154-byte font takes (154 + 15) >> 4 = 10 units.
  auto place = [&](const Image& resource, std::size_t entry) {
    out.resize((out.size() + unit - 1) / unit * unit);
    putWord(out, entry, static_cast<unsigned>(out.size() >> alignShift));
    putWord(out, entry + 2, static_cast<unsigned>((resource.size() + unit - 1) >> alignShift));
    out.insert(out.end(), resource.begin(), resource.end());
  };
  place(directory, directoryEntry);
  for (std::size_t i = 0; i < fonts.size(); ++i) place(fonts[i], fontEntries + 12 * i);
  // Pads the image so that the last font's rounded-up length still ends inside it.
  out.resize((out.size() + unit - 1) / unit * unit);
  return out;
}

std::vector<std::string> glyphRows(const RasterFont& font, int index) {
  const auto i = static_cast<std::size_t>(index);
  const int width = font.glyphWidths[i];
  std::vector<std::string> rows;
  for (int y = 0; y < font.pixelHeight; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x)
      row +=
          font.pixels[font.glyphOffsets[i] + static_cast<std::size_t>(y * width + x)] ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

bool wellFormed(const RasterFont& font) {
  const int count = font.lastChar - font.firstChar + 1;
  if (count < 1 || font.glyphWidths.size() != static_cast<std::size_t>(count) ||
      font.glyphOffsets.size() != font.glyphWidths.size())
    return false;
  if (font.defaultChar < 0 || font.defaultChar >= count || font.pixelHeight < 1) return false;
  for (std::size_t i = 0; i < font.glyphWidths.size(); ++i) {
    const std::size_t size =
        static_cast<std::size_t>(font.glyphWidths[i]) * static_cast<std::size_t>(font.pixelHeight);
    // The offset is compared before it is subtracted; otherwise the unsigned difference could wrap
    // to a huge value and let a glyph outside the pixels pass.
    if (font.glyphWidths[i] < 0 || font.glyphOffsets[i] > font.pixels.size() ||
        size > font.pixels.size() - font.glyphOffsets[i])
      return false;
  }
  for (const std::uint8_t pixel : font.pixels)
    if (pixel > 1) return false;
  return true;
}
