// Writes a raster font as a .FON file: a 16-bit Windows executable whose
// only contents are a font directory and one font resource.
#ifndef VARNIX_TOOLS_FON_WRITER_H
#define VARNIX_TOOLS_FON_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/font.h"

// What the font file says of the font beyond its glyphs.
struct FontDescription {
  RasterFont font;          // glyphs firstChar..lastChar, face, sizes, defaultChar
  int ascent = 0;           // rows from the top of the cell to the baseline
  int internalLeading = 0;  // rows of the cell above the em square
  int points = 0;           // nominal size at 96 pixels per inch
  int weight = 400;         // 400 regular, 700 bold
  std::string copyright;    // at most 59 characters
  std::string moduleName;   // the executable's name, upper case
};

// The font as a version 2.0 .FNT resource.
std::vector<std::uint8_t> fntImage(const FontDescription& description);

// The whole .FON file.
std::vector<std::uint8_t> fonImage(const FontDescription& description);

#endif
