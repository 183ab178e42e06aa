// Damaged, truncated and hostile font images register nothing and are read
// without touching a byte outside them (each case gets an allocation of its
// own size, so that AddressSanitizer sees any overrun).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "graphics/font.h"
#include "support/font_images.h"

namespace {

struct Sample {
  const char* name;
  Image image;
};

std::vector<Sample> samples() {
  return {{"fnt2", fntImage(smallFont(0x200))},
          {"fnt3", fntImage(smallFont(0x300))},
          {"fon", fonImage({fntImage(smallFont(0x200)), fntImage(smallFont(0x300))})}};
}

TEST(MalformedFont, IntactSamplesAreRead) {
  for (const Sample& sample : samples())
    EXPECT_FALSE(readFonts(sample.image).empty()) << sample.name;
}

TEST(MalformedFont, TruncatedAtEveryLengthRegistersNothing) {
  for (const Sample& sample : samples())
    for (std::size_t length = 0; length < sample.image.size(); ++length) {
      const Image cut(sample.image.begin(), sample.image.begin() + static_cast<long>(length));
      EXPECT_TRUE(readFonts(cut).empty()) << sample.name << " cut to " << length;
    }
}

struct Damage {
  const char* name;
  unsigned version;  // of the bare font damaged
  std::function<void(Image&)> apply;
};

TEST(MalformedFont, DamagedBareFontRegistersNothing) {
  const std::size_t entry2 = fntTable(0x200) + 4, entry3 = fntTable(0x300) + 6;  // glyph 'b'
  const Damage damages[] = {
      {"size beyond the image", 0x200, [](Image& f) { putDword(f, kFntSize, f.size() + 1); }},
      {"size below the header", 0x200, [](Image& f) { putDword(f, kFntSize, 117); }},
      {"size of 4 GiB", 0x300, [](Image& f) { putDword(f, kFntSize, 0xFFFFFFFF); }},
      {"unknown version", 0x200, [](Image& f) { putWord(f, 0, 0x100); }},
      {"face past the end", 0x200, [](Image& f) { putDword(f, kFntFace, f.size()); }},
      {"face offset huge", 0x300, [](Image& f) { putDword(f, kFntFace, 0xFFFFFFF0); }},
      {"face unterminated", 0x200, [](Image& f) { f.back() = 'x'; }},
      {"glyph past the end", 0x200, [=](Image& f) { putWord(f, entry2 + 2, f.size()); }},
      {"glyph partly past the end", 0x200, [=](Image& f) { putWord(f, entry2 + 2, f.size() - 4); }},
      {"glyph offset huge", 0x300, [=](Image& f) { putDword(f, entry3 + 2, 0xFFFFFFFF); }},
      {"glyph width absurd", 0x200, [=](Image& f) { putWord(f, entry2, 0xFFFF); }},
      {"glyph width absurd", 0x300, [=](Image& f) { putWord(f, entry3, 0xFFFF); }},
      {"pixel height absurd", 0x200, [](Image& f) { putWord(f, kFntPixHeight, 0xFFFF); }},
      {"pixel height zero", 0x300, [](Image& f) { putWord(f, kFntPixHeight, 0); }},
      {"last before first", 0x200, [](Image& f) { f[kFntLastChar] = 'a' - 1; }},
      {"table past the end", 0x300, [](Image& f) { f[kFntLastChar] = 0xFF; }},
      {"table past the end", 0x200,
       [](Image& f) {
         f[kFntFirstChar] = 0;
         f[kFntLastChar] = 0xFF;
       }},
  };
  for (const Damage& damage : damages) {
    Image image = fntImage(smallFont(damage.version));
    damage.apply(image);
    EXPECT_TRUE(readFonts(image).empty())
        << damage.name << ", version " << std::hex << damage.version;
  }
}

TEST(MalformedFont, DamagedContainerRegistersNothing) {
  const std::size_t font = kFonFirstFontEntry;
  const std::size_t header = kFonNewHeader;
  const std::pair<const char*, std::function<void(Image&)>> damages[] = {
      {"new header past the end", [](Image& f) { putDword(f, 0x3C, f.size()); }},
      {"new header offset huge", [](Image& f) { putDword(f, 0x3C, 0xFFFFFFF0); }},
      {"new header cut short", [](Image& f) { putDword(f, 0x3C, f.size() - 0x20); }},
      {"not a new header", [=](Image& f) { f[header] = 'P'; }},
      {"resource table past the end", [=](Image& f) { putWord(f, header + 0x24, 0xFFFF); }},
      {"alignment shift absurd", [](Image& f) { putWord(f, kFonResourceTable, 17); }},
      {"alignment shift huge", [](Image& f) { putWord(f, kFonResourceTable, 0xFFFF); }},
      {"font past the end", [=](Image& f) { putWord(f, font, 0xFFFF); }},
      {"font length past the end", [=](Image& f) { putWord(f, font + 2, 0xFFFF); }},
      {"font count past the end", [](Image& f) { putWord(f, kFonFirstFontEntry - 6, 0xFFFF); }},
      {"type count past the end", [](Image& f) { putWord(f, kFonResourceTable + 4, 0xFFFF); }},
      {"second font damaged",
       [=](Image& f) {
         const std::size_t second = static_cast<std::size_t>(f[font + 12] | f[font + 13] << 8) << 4;
         putDword(f, second + kFntSize, 0xFFFF);
       }},
  };
  for (const auto& [name, apply] : damages) {
    Image image = fonImage({fntImage(smallFont(0x200)), fntImage(smallFont(0x300))});
    apply(image);
    EXPECT_TRUE(readFonts(image).empty()) << name;
  }
}

TEST(MalformedFont, DegenerateImagesRegisterNothing) {
  const Image cases[] = {{}, {'M'}, {'M', 'Z'}, Image(64, 0), Image(4096, 0xFF), {0x00, 0x02}};
  for (const Image& image : cases) EXPECT_TRUE(readFonts(image).empty()) << image.size();
}

// Characters sharing one bitmap 264 by 256 pixels (8 KiB in the file): each
// unpacks the bitmap again, 67,584 pixels.
Image sharedBitmapFont(int characters) {
  TestFont font = smallFont(0x300);
  font.height = 256;
  font.firstChar = 0;
  font.defaultChar = 0;
  font.glyphs.assign(static_cast<std::size_t>(characters), TestGlyph{0, {}, {}});
  font.glyphs[0] = {264, {}, Image(33 * 256, 0xAA)};
  Image image = fntImage(font);
  const std::size_t first = fntTable(0x300);
  for (int i = 1; i < characters; ++i)
    std::copy_n(image.begin() + static_cast<long>(first), 6,
                image.begin() + static_cast<long>(first + 6 * static_cast<std::size_t>(i)));
  return image;
}

// A file keeps no more than its bits unpacked once, a byte each: one
// character of the bitmap fits, two (135,168 pixels from 8.9 KB) and 256
// (17 million) do not.
TEST(MalformedFont, BitmapsSharedBeyondTheBudgetRegisterNothing) {
  EXPECT_EQ(readFonts(sharedBitmapFont(1)).size(), 1u);
  EXPECT_TRUE(readFonts(sharedBitmapFont(2)).empty());
  EXPECT_TRUE(readFonts(sharedBitmapFont(256)).empty());
}

unsigned wordAt(const Image& image, std::size_t at) {
  return image[at] | unsigned{image[at + 1]} << 8;
}

// A container whose first font is `first` and the others small, every
// entry then naming the first: one resource listed `listings` times.
Image listedManyTimes(const TestFont& first, std::size_t listings) {
  std::vector<Image> fonts(listings, fntImage(smallFont(0x200)));
  fonts[0] = fntImage(first);
  Image image = fonImage(fonts);
  for (std::size_t i = 1; i < listings; ++i)
    std::copy_n(image.begin() + static_cast<long>(kFonFirstFontEntry), 4,
                image.begin() + static_cast<long>(kFonFirstFontEntry + 12 * i));
  return image;
}

TEST(MalformedFont, OneResourceListedManyTimesIsReadOnce) {
  TestFont big = smallFont(0x200);
  big.height = 64;
  big.firstChar = 0;
  big.defaultChar = 0;
  big.glyphs.assign(255, TestGlyph{64, {}, Image(8 * 64, 0x55)});  // a million pixels
  std::vector<Image> fonts(21, fntImage(smallFont(0x200)));
  fonts[0] = fntImage(big);
  ASSERT_EQ(readFonts(fonImage(fonts)).size(), 21u);
  // Every entry now names the big font: 21 million pixels if each were read.
  const std::vector<RasterFont> read = readFonts(listedManyTimes(big, 21));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].pixelHeight, 64);
  EXPECT_EQ(read[0].glyphWidths.size(), 255u);
}

// `count` small fonts whose face names all lie in one string of `length`
// characters after them, each font reaching to the end of the file.
Image sharedFaceFonts(std::size_t count, std::size_t length) {
  Image image = fonImage(std::vector<Image>(count, fntImage(smallFont(0x200))));
  const std::size_t face = image.size();
  image.insert(image.end(), length, 'F');
  image.resize((image.size() + 1 + 15) / 16 * 16, 0);  // the terminating NUL, then alignment
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kFonFirstFontEntry + 12 * i;
    const std::size_t offset = std::size_t{wordAt(image, entry)} << 4;
    putWord(image, entry + 2, static_cast<unsigned>((image.size() - offset) >> 4));
    putDword(image, offset + kFntSize, static_cast<std::uint32_t>(image.size() - offset));
    putDword(image, offset + kFntFace, static_cast<std::uint32_t>(face - offset));
  }
  return image;
}

// What a file's fonts keep counts their face names and glyph tables too, and
// a resource listed again is not read again, so that no container makes a
// plot keep much more memory than the file has bytes.
TEST(MalformedFont, ContainersKeepWithinTheBudget) {
  TestFont longFace = smallFont(0x200);
  longFace.face = std::string(std::size_t{1} << 16, 'F');
  TestFont zeroWidths = smallFont(0x200);
  zeroWidths.firstChar = 0;
  zeroWidths.defaultChar = 0;
  zeroWidths.glyphs.assign(256, TestGlyph{0, {}, {}});
  struct Case {
    const char* what;
    Image image;
    std::size_t fonts;
  };
  const Case cases[] = {
      {"a 64 KiB face listed 1000 times", listedManyTimes(longFace, 1000), 1},
      {"256 glyphs of width 0 listed 2000 times", listedManyTimes(zeroWidths, 2000), 1},
      {"two fonts sharing a face", sharedFaceFonts(2, 16), 2},
      {"200 fonts sharing a 64 KiB face", sharedFaceFonts(200, std::size_t{1} << 16), 0},
  };
  for (const Case& c : cases) {
    const std::vector<RasterFont> fonts = readFonts(c.image);
    EXPECT_EQ(fonts.size(), c.fonts) << c.what;
    for (const RasterFont& font : fonts) EXPECT_TRUE(wellFormed(font)) << c.what;
  }
}

// Whatever a single changed byte does to a file, what is registered, if
// anything, can be drawn without leaving the glyph pixels.
TEST(MalformedFont, EverySingleByteChangeGivesWellFormedFontsOrNone) {
  for (const Sample& sample : samples())
    for (std::size_t at = 0; at < sample.image.size(); ++at)
      for (const std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        Image changed = sample.image;
        changed[at] = value;
        for (const RasterFont& font : readFonts(changed))
          EXPECT_TRUE(wellFormed(font)) << sample.name << " byte " << at << " = " << int{value};
      }
}

}  // namespace
