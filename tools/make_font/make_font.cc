// Rasterises a bold sans-serif outline font into the plot font "helvb.fon":
// face "Helv", 18 pixels high, "x" 9 pixels wide, characters 32 to 126.
//
//   make_font SOURCE.ttf OUTPUT.fon    writes the font file
//   make_font SOURCE.ttf - TEXT        prints TEXT as it would be drawn
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fon_writer.h"

namespace {

constexpr int kCellHeight = 18, kAverageWidth = 9;
constexpr int kFirstChar = 32, kLastChar = 126;
constexpr char kFace[] = "Helv";

struct Rendered {
  int advance, left, top, width, rows;
  std::vector<std::uint8_t> ink;  // rows by width, 0 or 1
};

// A glyph rendered in one bit per pixel. FreeType's automatic hinter snaps
// every stem to the same whole number of pixels, which reads better at this
// size than the font's own instructions do in monochrome.
Rendered render(FT_Face face, int code) {
  constexpr FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_FORCE_AUTOHINT;
  if (FT_Load_Char(face, static_cast<FT_ULong>(code), flags))
    throw std::runtime_error("cannot render character " + std::to_string(code));
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  Rendered glyph{static_cast<int>((slot->advance.x + 32) >> 6),
                 slot->bitmap_left,
                 slot->bitmap_top,
                 static_cast<int>(bitmap.width),
                 static_cast<int>(bitmap.rows),
                 {}};
  for (int y = 0; y < glyph.rows; ++y)
    for (int x = 0; x < glyph.width; ++x)
      glyph.ink.push_back(bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8) & 1);
  return glyph;
}

// Places each glyph in a cell of the font's height with the baseline
// `ascent` rows down; a glyph whose ink reaches outside its advance is
// widened so that none is lost.
RasterFont place(const std::vector<Rendered>& glyphs, int ascent) {
  RasterFont font;
  font.face = kFace;
  font.pixelHeight = kCellHeight;
  font.firstChar = kFirstChar;
  font.lastChar = kLastChar;
  font.defaultChar = '?' - kFirstChar;
  for (const Rendered& g : glyphs) {
    const int shift = g.width > 0 && g.left < 0 ? -g.left : 0;
    const int width = std::max(g.advance + shift, g.width > 0 ? g.left + shift + g.width : 0);
    font.glyphOffsets.push_back(static_cast<std::uint32_t>(font.pixels.size()));
    font.glyphWidths.push_back(width);
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(width * kCellHeight));
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x) {
        const int row = ascent - g.top + y;
        if (row < 0 || row >= kCellHeight) throw std::runtime_error("glyph outside the cell");
        cell[row * width + g.left + shift + x] = g.ink[y * g.width + x];
      }
    font.pixels.insert(font.pixels.end(), cell.begin(), cell.end());
  }
  font.averageWidth = font.glyphWidths['x' - kFirstChar];
  return font;
}

struct Rasterised {
  std::vector<Rendered> glyphs;
  int above = 0, below = 0;  // rows of ink above and below the baseline
};

Rasterised rasteriseAt(FT_Face face, int ppem) {
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)))
    throw std::runtime_error("cannot scale the font");
  Rasterised r;
  for (int c = kFirstChar; c <= kLastChar; ++c) {
    r.glyphs.push_back(render(face, c));
    const Rendered& g = r.glyphs.back();
    if (g.rows == 0) continue;
    r.above = std::max(r.above, g.top);
    r.below = std::max(r.below, g.rows - g.top);
  }
  return r;
}

// The largest em square (in pixels) at which "x" advances 9 pixels and the
// ink of every character fits the 18 rows; the rows to spare go above the
// ink rather than below, as internal leading.
FontDescription rasterise(FT_Face face) {
  for (int ppem = 2 * kCellHeight; ppem > 0; --ppem) {
    const Rasterised r = rasteriseAt(face, ppem);
    const int spare = kCellHeight - r.above - r.below;
    if (r.glyphs['x' - kFirstChar].advance != kAverageWidth || spare < 0) continue;
    FontDescription d;
    d.ascent = r.above + (spare + 1) / 2;
    d.font = place(r.glyphs, d.ascent);
    if (d.font.averageWidth != kAverageWidth) continue;
    d.internalLeading = std::max(0, kCellHeight - ppem);
    d.points = (ppem * 72 + 48) / 96;
    d.weight = 700;
    d.copyright = "DejaVu Sans Bold; Copyright (c) 2003 by Bitstream, Inc.";
    d.moduleName = "HELVB";
    std::fprintf(stderr, "em square %d pixels, baseline %d rows down\n", ppem, d.ascent);
    return d;
  }
  throw std::runtime_error("no size gives \"x\" 9 pixels wide within 18 rows");
}

FontDescription rasterise(const char* source) {
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library)) throw std::runtime_error("cannot start FreeType");
  if (FT_New_Face(library, source, 0, &face)) {
    FT_Done_FreeType(library);
    throw std::runtime_error(std::string("cannot open ") + source);
  }
  try {
    FontDescription d = rasterise(face);
    FT_Done_FreeType(library);
    return d;
  } catch (...) {
    FT_Done_FreeType(library);
    throw;
  }
}

void preview(const RasterFont& font, const std::string& text) {
  for (int y = 0; y < font.pixelHeight; ++y) {
    std::string line;
    for (const char c : text) {
      const int i = glyphIndex(font, static_cast<unsigned char>(c));
      const int w = font.glyphWidths[i];
      for (int x = 0; x < w; ++x) line += font.pixels[font.glyphOffsets[i] + y * w + x] ? '#' : '.';
    }
    std::puts(line.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_font SOURCE.ttf OUTPUT.fon | make_font SOURCE.ttf - TEXT\n");
    return 2;
  }
  try {
    const FontDescription d = rasterise(argv[1]);
    if (std::string(argv[2]) == "-") {
      preview(d.font, argc > 3 ? argv[3] : "Generation f(B) 0.5 0123456789");
      return 0;
    }
    const std::vector<std::uint8_t> image = fonImage(d);
    const std::vector<RasterFont> check = readFonts(image);
    if (check.size() != 1 || check[0].pixels != d.font.pixels)
      throw std::logic_error("the written file does not read back");
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    std::fprintf(stderr, "%s: %zu bytes, %d by %d\n", argv[2], image.size(), d.font.pixelHeight,
                 d.font.averageWidth);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_font: %s\n", e.what());
    return 1;
  }
  return 0;
}
