// Selecting a registered font by option text, and the glyph drawn for a character.
#include <gtest/gtest.h>

#include "graphics/font.h"

namespace {

// Only the three properties that selection compares are set. The character range and glyph tables
// stay as RasterFont leaves them, so a test of glyphs fills them in itself.
RasterFont font(const char* face, int height, int width) {
  RasterFont f;
  f.face = face;
  f.pixelHeight = height;
  f.averageWidth = width;
  return f;
}

TEST(SelectFont, FaceAndBothSizesMustMatch) {
  // The order matters, since the expected results are indices into this list. Fonts 0, 1 and 3
  // each differ from font 2 in one property: face, width and height. Skipping the face or width
  // check would turn the first case's 2 into 0 or 1, and skipping the height would give 2 for
  // "h16w9" instead of 3.
  const std::vector<RasterFont> fonts = {font("Courier", 18, 9), font("Helv", 18, 10),
                                         font("Helv", 18, 9), font("Helv", 16, 9)};
  const struct {
    const char* options;
    int selected;
  } cases[] = {
      {"t'helv'h18w9", 2},
      {"T'HELV'H18W9", 2},
      {"t'Helv'h18w9", 2},
      {"h18w9t'helv'", 2},
      {"t'helv'h16w9", 3},
      {"t'courier'h18w9", 0},
      {"t'helv'h18w10", 1},
      {"t'helv'h18w11", -1},
      {"t'helv'h17w9", -1},
      {"t'hel'h18w9", -1},
      {"t'helvb'h18w9", -1},
      {"t'tms rmn'h18w9", -1},
      {"t'helv'h018w9", 2},
      {"t'helv'h99999999999w9", -1},
      // Malformed texts select nothing.
      {"t'helv", -1},
      {"thelv'h18w9", -1},
      {"t'helv'hw9", -1},
      {"t'helv'h18w", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(selectFont(fonts, c.options), c.selected) << c.options;
}

TEST(SelectFont, OptionsLeftOutAcceptAnyAndOthersAreIgnored) {
  const std::vector<RasterFont> fonts = {font("Courier", 18, 9), font("Helv", 16, 8)};
  EXPECT_EQ(selectFont(fonts, "t'helv'"), 1);
  EXPECT_EQ(selectFont(fonts, "h16"), 1);
  // With no option to narrow the choice both fonts match, and the first one wins.
  EXPECT_EQ(selectFont(fonts, ""), 0);
  EXPECT_EQ(selectFont(fonts, "t'helv'h16w8bf"), 1);
  EXPECT_EQ(selectFont({}, "t'helv'h18w9"), -1);
}

TEST(GlyphIndex, CharactersOutsideTheFontTakeTheDefault) {
  RasterFont f = font("Helv", 1, 1);
  f.firstChar = 32;
  f.lastChar = 126;
  // The default is stored as an offset from firstChar, not as a character code: '?' is 63, so this
  // is 31.
  f.defaultChar = '?' - 32;
  f.glyphWidths.assign(95, 1);
  f.glyphOffsets.assign(95, 0);
  f.pixels.assign(1, 1);
  EXPECT_EQ(glyphIndex(f, ' '), 0);
  EXPECT_EQ(glyphIndex(f, 'A'), 'A' - 32);
  EXPECT_EQ(glyphIndex(f, '~'), 94);
  EXPECT_EQ(glyphIndex(f, 31), '?' - 32);
  EXPECT_EQ(glyphIndex(f, 127), '?' - 32);
  EXPECT_EQ(glyphIndex(f, 0), '?' - 32);
  EXPECT_EQ(glyphIndex(f, 255), '?' - 32);
  // The 95 glyphs have indices 0 to 94, so 95 is the first value past the table.
  f.defaultChar = 95;  // no glyph: nothing to draw
  EXPECT_EQ(glyphIndex(f, 0), -1);
}

}  // namespace
