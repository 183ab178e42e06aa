// PNG files and their zlib streams, read back by decoders that are not ours.
#include "picture/png_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/screen.h"
#include "picture/reduced_picture.h"
#include "support/graphics_scene.h"
#include "support/kitty_stream.h"

namespace {

// The fixed seed gives the same bytes on every run with one standard library. `values` is one past
// the largest byte drawn, so 16 gives 0 to 15, and 256, the most that fits a byte, gives them all.
std::string randomBytes(std::size_t size, unsigned seed, int values) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, values - 1);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(generator));
  return bytes;
}

// The same 641 bytes over and over: every match is one screen row back.
std::string repeatedRows(std::size_t rows) {
  std::string row = randomBytes(641, 7, 16);
  std::string bytes;
  for (std::size_t r = 0; r < rows; ++r) bytes += row;
  return bytes;
}

// A pattern that recurs exactly 32768 bytes later and no sooner.
std::string repeatAtTheWindowsEdge() {
  // 32768 is the farthest back a deflate reference may point, so the 1000 bytes repeated after the
  // half can be matched only at that extreme distance.
  std::string half = randomBytes(32768, 11, 256);
  return half + half.substr(0, 1000);
}

TEST(ZlibStream, PythonsZlibInflatesItToTheSameBytes) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // In the run of 259 equal bytes the first has nothing before it to refer to, which leaves
  // exactly 258, the longest match deflate allows.
  const Case cases[] = {
      {"nothing", ""},
      {"one byte", "x"},
      {"too short to repeat", "abab"},
      {"the longest match and one more", std::string(259, '\0')},
      {"runs longer than the window", std::string(70000, '\x0E')},
      {"rows that repeat", repeatedRows(100)},
      {"a repeat at the window's edge", repeatAtTheWindowsEdge()},
      {"every byte value, at random", randomBytes(100000, 3, 256)},
      {"sixteen values, at random", randomBytes(50000, 5, 16)},
  };
  // All streams go to Python in one call, and the answers are matched to the cases by index, so
  // both lists must keep the same order.
  std::vector<std::string> streams;
  for (const Case& c : cases) streams.push_back(zlibCompress(c.bytes));
  bool found = false;
  std::vector<std::string> inflated = inflateWithPython(streams, found);
  if (!found) GTEST_SKIP() << "python3 is not installed: the zlib streams are not checked";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(inflated[i].size(), cases[i].bytes.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing up to 100000 raw bytes; the size
    // check above still gives a readable hint.
    EXPECT_TRUE(inflated[i] == cases[i].bytes);
  }
}

// The first bound works out in whole numbers: 70000 / 258 is 271 references, times 26 bits is
// 7046, or 880 bytes, and 20 more for the rest makes 900. The second expects about 641 + 646
// bytes, well under 2000.
TEST(ZlibStream, RepeatsAreCompressed) {
  // A reference of 258 bytes costs at most 8 + 5 + 13 bits in the fixed codes.
  EXPECT_LT(zlibCompress(std::string(70000, '\0')).size(), 70000u / 258 * 26 / 8 + 20);
  // One row's 641 literals, then references of about 21 bits per 258 bytes.
  EXPECT_LT(zlibCompress(repeatedRows(100)).size(), 2000u);
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(crc32(""), 0u);
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);  // the check value of this CRC
  // A chunk's CRC covers its type and data but not its length, and IEND has no data, so these four
  // letters are the whole input.
  EXPECT_EQ(crc32("IEND"), 0xAE426082u);       // the CRC every PNG file ends with
}

// Pixels are palette indices, one byte each and row by row, kept to 0 to 15 because the palettes
// here have 16 entries.
IndexedPicture randomPicture(int width, int height, unsigned seed) {
  std::string bytes = randomBytes(static_cast<std::size_t>(width * height), seed, 16);
  return {width, height, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

IndexedPicture testScene() {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  drawTestScene(*screen);
  return reducePicture(*screen, screenWidth, screenHeight, true);
}

// Six lower-case hex digits a colour, joined by commas with none at the end: 0, 128, 255 becomes
// 0080ff. The Python reader's palette text is compared with this letter for letter.
std::string paletteText(const std::array<Rgb, 16>& palette) {
  std::string text;
  char hex[8];
  for (const Rgb& c : palette) {
    std::snprintf(hex, sizeof hex, "%02x%02x%02x", c.r, c.g, c.b);
    text += (text.empty() ? "" : ",") + std::string(hex);
  }
  return text;
}

TEST(Png, ReadersThatAreNotOursSeeThePixelsAndPalette) {
  std::array<Rgb, 16> shuffled = defaultPalette;
  // With two entries swapped, an encoder that ignored its palette argument and wrote the default
  // one would be caught.
  std::swap(shuffled[0], shuffled[15]);
  struct Case {
    const char* what;
    IndexedPicture picture;
    std::array<Rgb, 16> palette;
  };
  const Case cases[] = {
      {"one pixel", {1, 1, {9}}, defaultPalette},
      {"odd sizes", randomPicture(3, 5, 1), shuffled},
      {"one wide row", randomPicture(700, 1, 2), defaultPalette},
      {"a full screen at random", randomPicture(screenWidth, screenHeight, 4), defaultPalette},
      {"the test scene", testScene(), defaultPalette},
  };
  std::vector<std::string> pngs;
  for (const Case& c : cases) pngs.push_back(encodePng(c.picture, c.palette));
  std::vector<ReadPng> reads = readPngsWithPython(pngs);
  bool pngcheckFound = true;
  std::vector<std::string> faults = pngcheckFaults(pngs, pngcheckFound);
  const bool pythonFound = reads[0].readerFound;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const ReadPng& read = reads[i];
    if (read.readerFound) {
      EXPECT_EQ(read.fault, "");
      EXPECT_EQ(read.width, c.picture.width);
      EXPECT_EQ(read.height, c.picture.height);
      EXPECT_EQ(read.palette, paletteText(c.palette));
      EXPECT_TRUE(read.pixels == c.picture.pixels);
    }
    // Checked outside the Python branch, so pngcheck's verdict counts even where Python is
    // missing.
    EXPECT_EQ(faults[i], "");
  }
  // The skip waits until after the loop so that whichever reader is installed has judged every
  // file first.
  if (!pythonFound || !pngcheckFound)
    GTEST_SKIP() << (pythonFound ? "" : "python3 is not installed; ")
                 << (pngcheckFound ? "" : "pngcheck is not installed; ")
                 << "those readers were not run";
}

TEST(Png, APlotStaysSmall) {
  EXPECT_LT(encodePng(testScene(), defaultPalette).size(), 50u * 1024);
}

}  // namespace
