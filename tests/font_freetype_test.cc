// The shipped font file as FreeType, a reader of its own, sees it: the face,
// the 18-pixel size and every glyph pixel the same as our reader's.
#include <gtest/gtest.h>

#include "driver/font_search.h"
#include "graphics/font.h"

#ifdef VARNIX_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace {

#ifdef VARNIX_HAVE_FREETYPE

struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FreeTypeFace() {
    if (FT_Init_FreeType(&library) == 0)
      FT_New_Face(library, VARNIX_SOURCE_DIR "/helvb.fon", 0, &face);
  }
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

TEST(ShippedFontInFreeType, HasFaceHelvAt18PixelsWithOurGlyphs) {
  const std::vector<RasterFont> ours = readFontFile(VARNIX_SOURCE_DIR "/helvb.fon");
  ASSERT_EQ(ours.size(), 1u);
  const RasterFont& font = ours[0];
  FreeTypeFace ft;
  ASSERT_NE(ft.face, nullptr);
  EXPECT_STREQ(ft.face->family_name, "Helv");
  ASSERT_EQ(ft.face->num_fixed_sizes, 1);
  EXPECT_EQ(ft.face->available_sizes[0].height, 18);
  ASSERT_EQ(FT_Select_Size(ft.face, 0), 0);
  // The font's one character map, by code in its character set; FreeType
  // selects only Unicode maps by itself.
  ASSERT_EQ(ft.face->num_charmaps, 1);
  ASSERT_EQ(FT_Set_Charmap(ft.face, ft.face->charmaps[0]), 0);

  for (int c = font.firstChar; c <= font.lastChar; ++c) {
    ASSERT_EQ(FT_Load_Char(ft.face, static_cast<FT_ULong>(c), FT_LOAD_RENDER), 0) << c;
    const FT_Bitmap& bitmap = ft.face->glyph->bitmap;
    const std::size_t i = static_cast<std::size_t>(c - font.firstChar);
    ASSERT_EQ(static_cast<int>(bitmap.rows), font.pixelHeight) << c;
    ASSERT_EQ(static_cast<int>(bitmap.width), font.glyphWidths[i]) << c;
    int differing = 0;
    for (unsigned y = 0; y < bitmap.rows; ++y)
      for (unsigned x = 0; x < bitmap.width; ++x) {
        const int theirs =
            bitmap.buffer[y * static_cast<unsigned>(bitmap.pitch) + x / 8] >> (7 - x % 8) & 1;
        differing += theirs != font.pixels[font.glyphOffsets[i] + y * bitmap.width + x];
      }
    EXPECT_EQ(differing, 0) << "character " << c;
  }
}

#else

TEST(ShippedFontInFreeType, HasFaceHelvAt18PixelsWithOurGlyphs) {
  GTEST_SKIP() << "FreeType is not installed";
}

#endif

}  // namespace
