// The plot font shipped with Varnix, read by our reader.
#include <gtest/gtest.h>

#include "driver/font_search.h"
#include "graphics/font.h"
#include "support/font_images.h"

namespace {

using Rows = std::vector<std::string>;

const std::vector<RasterFont>& shippedFonts() {
  static const std::vector<RasterFont> fonts = readFontFile(VARNIX_SOURCE_DIR "/helvb.fon");
  return fonts;
}

const RasterFont& helv() {
  static const RasterFont empty;
  return shippedFonts().empty() ? empty : shippedFonts()[0];
}

Rows glyph(char c) {
  return glyphRows(helv(), glyphIndex(helv(), static_cast<unsigned char>(c)));
}

// Rows of `c` that have ink, as [first, last].
std::pair<int, int> inkRows(char c) {
  const Rows rows = glyph(c);
  int first = -1, last = -1;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    if (rows[static_cast<std::size_t>(y)].find('#') != std::string::npos) {
      if (first < 0) first = y;
      last = y;
    }
  return {first, last};
}

TEST(ShippedFont, HoldsOneBoldHelvOf18By9ForPrintableAscii) {
  ASSERT_EQ(shippedFonts().size(), 1u);
  const RasterFont& font = helv();
  EXPECT_EQ(font.face, "Helv");
  EXPECT_EQ(font.pixelHeight, 18);
  EXPECT_EQ(font.averageWidth, 9);
  EXPECT_LE(font.firstChar, 32);
  EXPECT_GE(font.lastChar, 126);
  EXPECT_EQ(font.glyphWidths[static_cast<std::size_t>('x' - font.firstChar)], 9);
  EXPECT_TRUE(wellFormed(font));
  EXPECT_EQ(selectFont(shippedFonts(), "t'helv'h18w9"), 0);
}

// Drawn by hand from the intended shapes: a bold oval zero and an f with
// its hook and crossbar, on the baseline below row 13 of the 18-row cell.
TEST(ShippedFont, ZeroAndFHaveTheirIntendedShapes) {
  ASSERT_EQ(shippedFonts().size(), 1u);
  EXPECT_EQ(glyph('0'), (Rows{
                            "..........",
                            "..........",
                            "..........",
                            "..........",
                            "...#####..",
                            "..#######.",
                            ".####.####",
                            ".###...###",
                            ".###...###",
                            ".###...###",
                            ".###...###",
                            ".####.####",
                            "..#######.",
                            "...#####..",
                            "..........",
                            "..........",
                            "..........",
                            "..........",
                        }));
  EXPECT_EQ(glyph('f'), (Rows{
                            ".......",
                            ".......",
                            ".......",
                            "...####",
                            "..#####",
                            "..###..",
                            ".######",
                            ".######",
                            "..###..",
                            "..###..",
                            "..###..",
                            "..###..",
                            "..###..",
                            "..###..",
                            ".......",
                            ".......",
                            ".......",
                            ".......",
                        }));
}

// The axis labels are set from these characters: each has ink, and every
// digit and letter without a descender stands on the same baseline, so
// that "0.5", "Generation" and "f(B)" line up.
TEST(ShippedFont, LabelCharactersShareOneBaseline) {
  ASSERT_EQ(shippedFonts().size(), 1u);
  const int baseline = inkRows('0').second;
  for (const char c : std::string("0123456789.Generatinf(B)")) {
    const auto [top, bottom] = inkRows(c);
    EXPECT_GE(top, 0) << c;
    if (c != '(' && c != ')') {
      EXPECT_EQ(bottom, baseline) << c;
    }
  }
  // Parentheses reach below the baseline and above the capitals.
  EXPECT_GT(inkRows('(').second, baseline);
  EXPECT_LT(inkRows('(').first, inkRows('B').first);
  EXPECT_EQ(inkRows(' ').first, -1);
}

// Tick labels "0.0" to "1.0" sit one above the other at one x: equal digit
// widths keep their columns aligned.
TEST(ShippedFont, DigitsHaveOneWidth) {
  ASSERT_EQ(shippedFonts().size(), 1u);
  for (char c = '1'; c <= '9'; ++c) EXPECT_EQ(glyph(c)[0].size(), glyph('0')[0].size()) << c;
}

}  // namespace
