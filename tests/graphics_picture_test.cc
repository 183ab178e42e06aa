// The screen as the terminal gets it: sixel graphics, the reduced picture,
// the character-cell picture, and reading the terminal's answers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/terminal_answers.h"
#include "display/terminal_display.h"
#include "graphics/screen.h"
#include "picture/cell_picture.h"
#include "picture/reduced_picture.h"
#include "picture/sixel.h"
#include "support/graphics_scene.h"
#include "support/sixel_decoder.h"

namespace {

std::unique_ptr<GraphicsScreen> sceneScreen() {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  drawTestScene(*screen);
  return screen;
}

// Every pixel of the decoded picture has the register of the picture's colour.
void expectDecodesTo(const DecodedSixel& decoded, const IndexedPicture& picture) {
  ASSERT_EQ(decoded.error, "");
  ASSERT_EQ(decoded.width, picture.width);
  ASSERT_EQ(decoded.height, picture.height);
  int wrong = 0;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    if (decoded.pixels[i] != picture.pixels[i] && ++wrong <= 5)
      ADD_FAILURE() << "pixel " << i % static_cast<std::size_t>(picture.width) << ","
                    << i / static_cast<std::size_t>(picture.width) << " decodes to "
                    << decoded.pixels[i] << ", drawn " << int{picture.pixels[i]};
  EXPECT_EQ(wrong, 0);
}

TEST(Sixel, DecodesBackToTheScene) {
  auto screen = sceneScreen();
  IndexedPicture full = reducePicture(*screen, screenWidth, screenHeight, true);
  ASSERT_EQ(full.pixels.size(), static_cast<std::size_t>(screenPixels));
  for (int i = 0; i < screenPixels; ++i)
    ASSERT_EQ(full.pixels[static_cast<std::size_t>(i)],
              screen->pixels[static_cast<std::size_t>(i)]);

  std::string bytes = encodeSixel(full, screen->palette);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\033\\");
  DecodedSixel decoded = decodeSixel(bytes);
  expectDecodesTo(decoded, full);
  // Registers in percent of the palette: 0x55 is 33 %, 0xAA 67 %, 0xFF 100 %.
  EXPECT_EQ(decoded.registers[9], (std::array<int, 3>{33, 33, 100}));
  EXPECT_EQ(decoded.registers[14], (std::array<int, 3>{100, 100, 33}));
  EXPECT_EQ(decoded.registers[6], (std::array<int, 3>{67, 33, 0}));
  for (int c = 0; c < 16; ++c) EXPECT_TRUE(decoded.defined[static_cast<std::size_t>(c)]) << c;
}

TEST(Sixel, ScaledPictureWithAPartBand) {
  auto screen = sceneScreen();
  IndexedPicture small = reducePicture(*screen, 398, 299, true);  // 299 = 49 bands and 5 rows
  expectDecodesTo(decodeSixel(encodeSixel(small, screen->palette)), small);
}

// The sixel bytes of a picture written plainly: sixteen passes over each
// band, one a colour, every pixel read in each.
std::string plainSixel(const IndexedPicture& picture, const std::array<Rgb, 16>& palette) {
  auto number = [](int value) { return std::to_string(value); };
  auto percent = [&](std::uint8_t level) { return number((level * 100 + 127) / 255); };
  std::string out = "\033P9;1;0q\"1;1;" + number(picture.width) + ";" + number(picture.height);
  for (int c = 0; c < 16; ++c) {
    const Rgb& rgb = palette[static_cast<std::size_t>(c)];
    out += "#" + number(c) + ";2;" + percent(rgb.r) + ";" + percent(rgb.g) + ";" + percent(rgb.b);
  }
  for (int top = 0; top < picture.height; top += 6) {
    if (top > 0) out += '-';
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      std::string row;
      for (int x = 0; x < picture.width; ++x) {
        int bits = 0;
        for (int k = 0; k < 6 && top + k < picture.height; ++k)
          if (picture.pixels[static_cast<std::size_t>((top + k) * picture.width + x)] == c)
            bits |= 1 << k;
        row += static_cast<char>('?' + bits);
      }
      const std::size_t end = row.find_last_not_of('?') + 1;
      if (end == 0) continue;  // not in the band
      out += (first ? "#" : "$#") + number(c);
      first = false;
      for (std::size_t x = 0; x < end;) {
        std::size_t run = x;
        while (run < end && row[run] == row[x]) ++run;
        const auto length = static_cast<int>(run - x);
        out += length >= 4 ? "!" + number(length) + row[x] : std::string(run - x, row[x]);
        x = run;
      }
    }
  }
  return out + "\033\\";
}

// Every pixel of a picture whose colours run across rows and columns with
// periods of their own, a few of them no palette entry (never painted).
IndexedPicture stripes(int width, int height) {
  IndexedPicture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int c = (x / 3 + y / 2 + (x * y) % 5) % 18;
      picture.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(c == 17 ? 255 : c);
    }
  return picture;
}

// Encoding with a factor gives the bytes of the enlarged picture encoded
// plainly: runs that end at the right edge and within it, bands that split a
// given row and bands inside one (factors above 6), the last band part-filled.
TEST(Sixel, EnlargedByAFactorAsThePictureEnlargedAndEncodedPlainly) {
  auto screen = sceneScreen();
  struct PictureCase {
    const char* what;
    IndexedPicture picture;
    int largestFactor;  // the program enlarges the screen at most 4 times
  };
  const PictureCase pictures[] = {
      {"the scene", reducePicture(*screen, screenWidth, screenHeight, true), 4},
      {"the scene reduced", reducePicture(*screen, 398, 299, true), 4},
      {"stripes", stripes(37, 23), 7},
      {"one pixel", stripes(1, 1), 7},
      {"a blank row", IndexedPicture{5, 1, std::vector<std::uint8_t>(5, 0)}, 7},
  };
  for (const PictureCase& p : pictures)
    for (int factor : {1, 2, 3, 4, 5, 7}) {
      if (factor > p.largestFactor) continue;
      EXPECT_EQ(encodeSixel(p.picture, screen->palette, factor),
                plainSixel(enlargePicture(p.picture, factor), screen->palette))
          << p.what << ", factor " << factor;
    }
}

TEST(ReducePicture, KeepsThinLinesAndTakesTheCommonestColour) {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  setColour(*screen, 9);
  moveTo(*screen, 0, 1);
  lineTo(*screen, 639, 1);  // four pixels in each 4 x 4 block of the top row of blocks
  setColour(*screen, 14);
  drawEllipse(*screen, ellipseFilled, 8, 0, 11, 3);  // block 2: twelve pixels of 14, none of 9
  moveTo(*screen, 4, 2);
  lineTo(*screen, 5, 2);  // block 1: two of 14 against four of 9
  moveTo(*screen, 16, 2);
  lineTo(*screen, 19, 2);  // block 4: four of each
  IndexedPicture picture = reducePicture(*screen, 160, 120, true);
  const std::uint8_t expected[] = {9, 9, 14, 9, 14, 9};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(picture.pixels[i], expected[i]) << "block " << i;
  EXPECT_EQ(picture.pixels[160], 0);  // the next row of blocks is empty
  for (std::size_t x = 0; x < 4; ++x) screen->textPixels.set(screenWidth + x);
  EXPECT_EQ(reducePicture(*screen, 160, 120, true).pixels[0], 9);
  EXPECT_EQ(reducePicture(*screen, 160, 120, false).pixels[0], 0);  // block 0 held only text
}

TEST(CellPicture, ShowsTheTextsAsText) {
  auto screen = sceneScreen();
  CellPicture picture = composeCellPicture(*screen, 80, 23);
  auto rowText = [&](int row) {
    std::u32string text;
    for (int column = 0; column < picture.columns; ++column)
      text += picture.cells[static_cast<std::size_t>(row * picture.columns + column)].character;
    return text;
  };
  // "Generation", 60 pixels from x 270, is centred on x 300, which dot
  // column 300·160/640 = 75 shows: cell column 37, so it starts 5 columns
  // left, in column 32. Its middle pixel row 452 is in dot row
  // 453·92/480 - 1 = 86, about: cell row 21. The line crossing the screen
  // passes above it.
  EXPECT_EQ(rowText(21).substr(32, 10), U"Generation");
  // "f(B)" at x 30, 24 wide: centred on x 42, dot column 10, cell column 5,
  // from column 3; middle pixel row 214, dot row 41, cell row 10.
  EXPECT_EQ(rowText(10).substr(3, 4), U"f(B)");
  const Cell& g = picture.cells[static_cast<std::size_t>(21 * 80 + 32)];
  EXPECT_TRUE(g.text);
  EXPECT_EQ(g.colour, 9);

  std::string bytes = cellPictureBytes(picture, screen->palette);
  EXPECT_NE(bytes.find("Generation"), std::string::npos);
  EXPECT_NE(bytes.find("f(B)"), std::string::npos);
  EXPECT_EQ(bytes.find("\033P"), std::string::npos);
}

// In 23 rows of 4 dots the dot showing pixel row y is about y·92/480, so
// cell row 19 shows pixel rows 396 to 416, row 20 rows 417 to 437, row 21
// rows 438 to 458 and row 22 rows 459 to 479. Four texts that share neither
// x nor y: titles, placed in the order drawn.
TEST(CellPicture, TextTakesARowOfItsHeightClearOfDotsOrIsLeftOut) {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  screen->fonts = {testFont()};
  screen->font = 0;
  setColour(*screen, 9);
  moveTo(*screen, 0, 420);
  lineTo(*screen, 639, 420);  // row 20, every column
  moveTo(*screen, 170, 428);  // pixel rows 428..437: row 20 only
  outputText(*screen, "10");
  moveTo(*screen, 380, 415);  // pixel rows 415..424: its middle 419 in row 20, which holds the line
  outputText(*screen, "40");
  moveTo(*screen, 270, 450);  // pixel rows 450..459: its middle 454 in row 21
  outputText(*screen, "Generation");
  moveTo(*screen, 310, 430);  // pixel rows 430..439: rows 20 and 21, under the title
  outputText(*screen, "30");
  CellPicture picture = composeCellPicture(*screen, 80, 23);
  auto at = [&](int column, int row) {
    return picture.cells[static_cast<std::size_t>(row * 80 + column)].character;
  };
  auto rowHas = [&](int row, char32_t c) {
    for (int column = 0; column < 80; ++column)
      if (at(column, row) == c) return true;
    return false;
  };
  // "10" has no row of its height without the line: left out, the line stays.
  EXPECT_FALSE(rowHas(20, U'1'));
  EXPECT_EQ(at(21, 20), U'\u2809');  // dots 1 and 4, the top of the cell
  // "40", centred on x 386 (column 48), moves off the line to row 19.
  EXPECT_EQ(at(47, 19), U'4');
  EXPECT_EQ(at(48, 19), U'0');
  EXPECT_EQ(at(47, 20), U'\u2809');
  // The title keeps the row of its middle, centred on x 300 (column 37).
  EXPECT_EQ(at(32, 21), U'G');
  EXPECT_EQ(at(41, 21), U'n');
  // "30" (centred on x 316, column 39) finds the line in row 20 and the title
  // in row 21, two columns either way too: left out rather than drawn over it.
  EXPECT_FALSE(rowHas(21, U'3'));
  EXPECT_FALSE(rowHas(20, U'3'));
}

TEST(CellPicture, DotsInTheNearestTerminalColour) {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  setColour(*screen, 9);
  moveTo(*screen, 0, 0);
  lineTo(*screen, 639, 0);  // the top dot row of every cell of row 0
  setColour(*screen, 14);
  moveTo(*screen, 0, 479);
  lineTo(*screen, 3, 479);  // the left dots of the bottom dot row of the first cell
  CellPicture picture = composeCellPicture(*screen, 80, 24);
  EXPECT_EQ(picture.cells[0].character, U'\u2809');
  EXPECT_EQ(picture.cells[79].character, U'\u2809');
  EXPECT_EQ(picture.cells[23 * 80].character, U'\u2840');  // dot 7
  EXPECT_EQ(picture.cells[23 * 80 + 1].character, U' ');
  std::string bytes = cellPictureBytes(picture, screen->palette);
  EXPECT_EQ(bytes.substr(0, 18), "\033[0;40m\033[1;1H\033[94m");  // light blue: bright blue
  EXPECT_NE(bytes.find("\033[24;1H\033[93m\xE2\xA1\x80 "), std::string::npos);  // yellow
  EXPECT_EQ(bytes.substr(bytes.size() - 11), "\033[0m\033[25;1H");
}

TEST(CellPicture, NearestTerminalColours) {
  struct Case {
    int screenColour;
    int terminal;
  };
  // Light blue (55,55,FF) is nearest bright blue (5C,5C,FF); yellow (FF,FF,55)
  // nearest bright yellow (FF,FF,00); brown (AA,55,00) is 8450 from red (CD,00,00)
  // and 15625 from yellow (CD,CD,00).
  const Case cases[] = {{0, 0}, {1, 4},  {2, 2},  {4, 1},   {6, 1},
                        {8, 8}, {9, 12}, {12, 9}, {14, 11}, {15, 15}};
  for (const Case& c : cases)
    EXPECT_EQ(nearestTerminalColour(defaultPalette[static_cast<std::size_t>(c.screenColour)]),
              c.terminal)
        << "colour " << c.screenColour;
}

struct AnswerCase {
  const char* what;
  std::string_view bytes;
  bool answered, sixel;
  int pixelWidth, pixelHeight, cursorMode;
  std::string_view typed;
  int sixelMaxWidth = 0, sixelMaxHeight = 0;
  int cellWidth = 0, cellHeight = 0;
};

const AnswerCase answerCases[] = {
    {"sixel", "\033[?62;4;22c", true, true, 0, 0, 0, ""},
    {"4 alone", "\033[?4c", true, true, 0, 0, 0, ""},
    {"no 4", "\033[?64;1;2;6;9;15;18;21;22c", true, false, 0, 0, 0, ""},
    {"4 inside 14 and 42", "\033[?14;42c", true, false, 0, 0, 0, ""},
    {"typed around it", "ab\033[?1;2cx\r", true, false, 0, 0, 0, "abx\r"},
    {"pixel size", "\033[4;312;480t\033[?62;4c", true, true, 480, 312, 0, ""},
    {"hidden cursor", "\033[?25;2$y\033[?6c", true, false, 0, 0, 2, ""},
    {"shown cursor", "\033[?25;1$y\033[?6c", true, false, 0, 0, 1, ""},
    {"an arrow key", "\033[A\033[?6c", true, false, 0, 0, 0, "\033[A"},
    {"cut short", "1\033[?62;", false, false, 0, 0, 0, "1\033[?62;"},
    {"a lone escape", "\033\033[?6c", true, false, 0, 0, 0, "\033"},
    {"broken by a control byte", "\033[1\001\033[?6c", true, false, 0, 0, 0, "\033[1\001"},
    {"broken by an escape", "\033[12\033[?4c", true, true, 0, 0, 0, "\033[12"},
    {"nothing", "", false, false, 0, 0, 0, ""},
    {"largest sixel", "\033[?2;0;1000;1000S\033[?62;4c", true, true, 0, 0, 0, "", 1000, 1000},
    {"largest sixel not told", "\033[?2;3;0S\033[?62;4c", true, true, 0, 0, 0, ""},
    {"a cell's size", "\033[4;462;627t\033[6;22;11t\033[?63;4c", true, true, 627, 462, 0, "", 0, 0,
     11, 22},
    {"another window question", "\033[8;24;80t\033[?63;4c", true, true, 0, 0, 0, "\033[8;24;80t"},
};

TEST(TerminalAnswers, AreToldApartFromTypedBytes) {
  for (const AnswerCase& c : answerCases) {
    TerminalAnswers a = readTerminalAnswers(c.bytes);
    EXPECT_EQ(a.attributesAnswered, c.answered) << c.what;
    EXPECT_EQ(a.sixel, c.sixel) << c.what;
    EXPECT_EQ(a.pixelWidth, c.pixelWidth) << c.what;
    EXPECT_EQ(a.pixelHeight, c.pixelHeight) << c.what;
    EXPECT_EQ(a.cursorMode, c.cursorMode) << c.what;
    EXPECT_EQ(a.typed, c.typed) << c.what;
    EXPECT_EQ(a.sixelMaxWidth, c.sixelMaxWidth) << c.what;
    EXPECT_EQ(a.sixelMaxHeight, c.sixelMaxHeight) << c.what;
    EXPECT_EQ(a.cellWidth, c.cellWidth) << c.what;
    EXPECT_EQ(a.cellHeight, c.cellHeight) << c.what;
  }
}

// However the bytes arrive, in two pieces split anywhere or byte by byte,
// the answers and the typed bytes are those of all of them at once.
TEST(TerminalAnswers, PieceByPieceAsAllAtOnce) {
  auto same = [](const TerminalAnswers& a, const TerminalAnswers& b) {
    return a.attributesAnswered == b.attributesAnswered && a.sixel == b.sixel &&
           a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight &&
           a.cursorMode == b.cursorMode && a.typed == b.typed &&
           a.sixelMaxWidth == b.sixelMaxWidth && a.sixelMaxHeight == b.sixelMaxHeight &&
           a.cellWidth == b.cellWidth && a.cellHeight == b.cellHeight;
  };
  for (const AnswerCase& c : answerCases) {
    const TerminalAnswers whole = readTerminalAnswers(c.bytes);
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      AnswerReader reader;
      readAnswerBytes(reader, c.bytes.substr(0, split));
      readAnswerBytes(reader, c.bytes.substr(split));
      EXPECT_TRUE(same(finishAnswers(reader), whole)) << c.what << ", split at " << split;
    }
    AnswerReader reader;
    for (char byte : c.bytes) readAnswerBytes(reader, std::string_view(&byte, 1));
    EXPECT_TRUE(same(finishAnswers(reader), whole)) << c.what << ", byte by byte";
  }
}

TEST(FitPicture, ScalesToTheWindowLessOneRowInWholeBands) {
  struct Case {
    int rows, pixelWidth, pixelHeight;
    int width, height;
  };
  const Case cases[] = {
      {24, 0, 0, 640, 480},        // size not told: full size
      {40, 1000, 800, 640, 480},   // room enough, not twice
      {40, 1280, 1024, 1280, 960}, // 1024 less a row of 25 holds 480 twice: twice the size
      {30, 2000, 1500, 1920, 1440},  // three times
      {24, 1279, 2000, 640, 480},  // twice as high but not twice as wide
      {25, 800, 500, 640, 480},    // 500 less a 20-pixel row leaves 480
      {24, 800, 480, 608, 456},    // 480 less a row: 460, in bands of 6: 456; 456·4/3 = 608
      {24, 480, 312, 392, 294},    // 312 - 13 = 299, in bands of 6: 294
      {50, 320, 1000, 320, 240},   // the width is the tighter limit
      {24, 100, 100, 100, 75},     // 100 - 4 leaves 96: the width is tighter again
      {24, 1, 480, 0, 0},          // no room for a tenth of the screen: no picture
      {24, 640, 30, 0, 0},         // 30 - 1, in bands of 6: 24 rows, too few
      {1, 640, 480, 0, 0},         // the one row is the cursor's
      // 32 rows of 989/33 pixels are 959.03, 954 in bands: not twice 480.
      {33, 1300, 989, 640, 480},
      // At most four times; a cell of more than 1000 pixels is a wrong answer.
      {65535, 65535, 65535, 2560, 1920}, {24, 65535, 65535, 640, 480},
      {24, 999999, 999999, 640, 480},
  };
  for (const Case& c : cases) {
    TerminalDisplay display{Presentation::Sixel, c.rows, 80, c.pixelWidth, c.pixelHeight};
    PictureSize size = fitPicture(display, screenWidth, screenHeight);
    EXPECT_EQ(size.width, c.width) << c.pixelWidth << "x" << c.pixelHeight;
    EXPECT_EQ(size.height, c.height) << c.pixelWidth << "x" << c.pixelHeight;
  }
  // No larger than the largest sixel picture the terminal told, but never
  // smaller for it than the screen.
  struct Limited {
    int maxWidth, maxHeight;
    int width;
  };
  const Limited limits[] = {{1000, 1000, 640}, {2000, 1000, 1280}, {1920, 1440, 1920},
                            {4096, 4096, 2560}, {100, 100, 640}};
  for (const Limited& l : limits) {
    TerminalDisplay display{Presentation::Sixel, 60, 200, 3000, 2200, l.maxWidth, l.maxHeight};
    EXPECT_EQ(fitPicture(display, screenWidth, screenHeight).width, l.width)
        << l.maxWidth << "x" << l.maxHeight;
  }
}

// A cell shows 2 x 4 pixels, so no picture needs more than 320 x 120 cells;
// one row of the window stays for the cursor. A small window gets a small
// picture, never one larger than the window.
TEST(FitCells, TheWindowLessOneRowWithinWhatTheScreenCanUse) {
  struct Case {
    int rows, columns;
    int pictureColumns, pictureRows;
  };
  const Case cases[] = {
      {24, 80, 80, 23},         {121, 320, 320, 120},     {200, 400, 320, 120},
      {65535, 65535, 320, 120}, {16386, 16384, 320, 120}, {10, 80, 80, 9},
      {6, 20, 20, 5},           {1, 1, 1, 0},             {2, 40, 40, 1},
      {0, 0, 1, 0},  // a window of no cells is taken as one
  };
  for (const Case& c : cases) {
    TerminalDisplay display{Presentation::Cells, c.rows, c.columns, 0, 0};
    PictureSize size = fitCells(display, maxCellColumns, maxCellRows);
    EXPECT_EQ(size.width, c.pictureColumns) << c.rows << " rows, " << c.columns << " columns";
    EXPECT_EQ(size.height, c.pictureRows) << c.rows << " rows, " << c.columns << " columns";
  }
}

// Sizes beyond the screen are taken as the screen's, and below 1 as 1.
TEST(ReducedPicture, SizesOutsideTheScreenAreClamped) {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  drawTestScene(*screen);
  IndexedPicture full = reducePicture(*screen, screenWidth, screenHeight, true);
  IndexedPicture huge = reducePicture(*screen, 1 << 20, 1 << 20, true);
  EXPECT_EQ(huge.width, screenWidth);
  EXPECT_EQ(huge.height, screenHeight);
  EXPECT_TRUE(huge.pixels == full.pixels);
  IndexedPicture none = reducePicture(*screen, 0, -5, true);
  EXPECT_EQ(none.width, 1);
  EXPECT_EQ(none.height, 1);
  EXPECT_EQ(none.pixels.size(), 1u);
  CellPicture cells = composeCellPicture(*screen, 65535, 65535);
  EXPECT_EQ(cells.columns, maxCellColumns);
  EXPECT_EQ(cells.rows, maxCellRows);
  EXPECT_EQ(cells.cells.size(), std::size_t{maxCellColumns} * maxCellRows);
}

}  // namespace
