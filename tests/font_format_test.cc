// Raster fonts read from .FNT and .FON images built in memory.
#include <gtest/gtest.h>

#include "plot/font.h"
#include "support/font_images.h"

namespace {

using Rows = std::vector<std::string>;

class FntVersion : public testing::TestWithParam<unsigned> {};

TEST_P(FntVersion, BareFontGivesItsMetricsAndGlyphs) {
  const std::vector<RasterFont> fonts = readFonts(fntImage(smallFont(GetParam())));
  ASSERT_EQ(fonts.size(), 1u);
  const RasterFont& font = fonts[0];
  EXPECT_EQ(font.face, "Tiny");
  EXPECT_EQ(font.pixelHeight, 3);
  EXPECT_EQ(font.averageWidth, 2);
  EXPECT_EQ(font.firstChar, 'a');
  EXPECT_EQ(font.lastChar, 'c');
  EXPECT_EQ(font.defaultChar, 1);
  EXPECT_EQ(font.glyphWidths, (std::vector<int>{3, 10, 1}));
  // The 10-pixel glyph spans two strips: the second strip's pixels must land
  // at x = 8 and 9 of each row, not in the next row.
  EXPECT_EQ(glyphRows(font, 0), (Rows{"#.#", ".#.", "#.#"}));
  EXPECT_EQ(glyphRows(font, 1), (Rows{"#........#", ".#......#.", "##########"}));
  EXPECT_EQ(glyphRows(font, 2), (Rows{"#", ".", "#"}));
  EXPECT_TRUE(wellFormed(font));
}

TEST_P(FntVersion, StripsAreColumnsOfRowsWithTheHighBitLeftmost) {
  TestFont font = smallFont(GetParam());
  font.height = 2;
  // Strip 0 then strip 1, each two rows from the top.
  font.glyphs = {{10, {}, {0x80, 0x01, 0x40, 0xC0}}};
  const std::vector<RasterFont> fonts = readFonts(fntImage(font));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(glyphRows(fonts[0], 0), (Rows{"#........#", ".......###"}));
}

TEST_P(FntVersion, VectorFontsAreNotRegistered) {
  TestFont font = smallFont(GetParam());
  font.type = 1;
  EXPECT_TRUE(readFonts(fntImage(font)).empty());
}

TEST_P(FntVersion, DefaultCharacterOutsideTheFontFallsBackToTheFirstGlyph) {
  TestFont font = smallFont(GetParam());
  font.defaultChar = 3;  // one past 'c'
  const std::vector<RasterFont> fonts = readFonts(fntImage(font));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].defaultChar, 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, FntVersion, testing::Values(0x200u, 0x300u),
                         [](const auto& info) { return info.param == 0x300 ? "v3" : "v2"; });

TEST(Fnt, ColourFontsOfVersionThreeAreNotRegistered) {
  TestFont font = smallFont(0x300);
  font.flags = 0x0022;  // 16 colours
  EXPECT_TRUE(readFonts(fntImage(font)).empty());
}

TEST(Fnt, ZeroWidthGlyphHasNoPixels) {
  TestFont font = smallFont(0x200);
  font.glyphs[0] = {0, {"", "", ""}, {}};
  const std::vector<RasterFont> fonts = readFonts(fntImage(font));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].glyphWidths[0], 0);
  EXPECT_EQ(glyphRows(fonts[0], 1)[2], "##########");
}

TEST(Fon, EveryFontResourceInOrderForEachAlignment) {
  TestFont second = smallFont(0x300);
  second.face = "Other";
  second.height = 1;
  second.firstChar = ' ';
  second.defaultChar = 0;
  second.glyphs = {{2, {"##"}, {}}};
  for (const unsigned shift : {0u, 4u, 9u}) {
    SCOPED_TRACE(shift);
    const std::vector<RasterFont> fonts =
        readFonts(fonImage({fntImage(smallFont(0x200)), fntImage(second)}, shift));
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].face, "Tiny");
    EXPECT_EQ(glyphRows(fonts[0], 1)[1], ".#......#.");
    EXPECT_EQ(fonts[1].face, "Other");
    EXPECT_EQ(fonts[1].firstChar, ' ');
    EXPECT_EQ(glyphRows(fonts[1], 0), (Rows{"##"}));
  }
}

TEST(Fon, VectorFontsArePassedOverAndTheRestRegistered) {
  TestFont vector = smallFont(0x200);
  vector.type = 1;
  vector.face = "Vector";
  const std::vector<RasterFont> fonts =
      readFonts(fonImage({fntImage(vector), fntImage(smallFont(0x200))}));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].face, "Tiny");
}

TEST(Fon, ContainerWithoutFontsRegistersNothing) {
  EXPECT_TRUE(readFonts(fonImage({})).empty());
}

TEST(FontFile, MissingEmptyOrUnreadableFileRegistersNothing) {
  EXPECT_TRUE(readFontFile(VARNIX_BINARY_DIR "/no-such-font.fon").empty());
  EXPECT_TRUE(readFontFile("/dev/null").empty());
  EXPECT_TRUE(readFontFile(VARNIX_SOURCE_DIR).empty());  // a directory
}

}  // namespace
