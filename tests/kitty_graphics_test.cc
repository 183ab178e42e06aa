// The PNG graphics protocol: the answer that selects it, the size in cells,
// and the chunks a picture is sent in.
#include "display/kitty_graphics.h"
#include "picture/terminal_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display/terminal_answers.h"
#include "support/kitty_stream.h"
#include "support/text.h"

namespace {

TEST(KittyAnswers, AnOkToOurIdBeforeTheAttributesSelectsTheProtocol) {
  struct Case {
    const char* what;
    std::string_view bytes;
    bool kitty, sixel;
    std::string_view typed;
  };
  const Case cases[] = {
      {"OK, then the attributes", "\033_Gi=31;OK\033\\\033[?62;c", true, false, ""},
      {"OK and sixel", "\033_Gi=31;OK\033\\\033[?62;4c", true, true, ""},
      {"an error", "\033_Gi=31;ENOTSUPPORTED:no such thing\033\\\033[?62;4c", false, true, ""},
      {"OK after the attributes", "\033[?62c\033_Gi=31;OK\033\\", false, false, ""},
      {"OK with more keys", "\033_Gi=31,p=0;OK\033\\\033[?1c", true, false, ""},
      {"another id", "\033_Gi=7;OK\033\\\033[?1c", false, false, "\033_Gi=7;OK\033\\"},
      {"an id that only begins like ours", "\033_Gi=310;OK\033\\\033[?1c", false, false,
       "\033_Gi=310;OK\033\\"},
      {"typed around it", "a\033_Gi=31;OK\033\\b\r\033[?1c", true, false, "ab\r"},
      {"cut short", "\033_Gi=31;O", false, false, "\033_Gi=31;O"},
      {"cut short by the attributes", "\033_Gi=31;O\033[?62;4c", false, true, "\033_Gi=31;O"},
      {"not the graphics protocol", "\033_x\033\\\033[?1c", false, false, "\033_x\033\\"},
  };
  for (const Case& c : cases) {
    TerminalAnswers a = readTerminalAnswers(c.bytes);
    EXPECT_EQ(a.kittyGraphics, c.kitty) << c.what;
    EXPECT_EQ(a.sixel, c.sixel) << c.what;
    EXPECT_EQ(visible(a.typed), visible(c.typed)) << c.what;
    // The same when the bytes arrive one at a time.
    AnswerReader reader;
    for (char byte : c.bytes) readAnswerBytes(reader, std::string_view(&byte, 1));
    TerminalAnswers b = finishAnswers(reader);
    EXPECT_EQ(b.kittyGraphics, c.kitty) << c.what << ", byte by byte";
    EXPECT_EQ(b.sixel, c.sixel) << c.what << ", byte by byte";
    EXPECT_EQ(visible(b.typed), visible(c.typed)) << c.what << ", byte by byte";
  }
}

TEST(KittyAnswers, TheQueryComesBeforeTheAttributesRequest) {
  std::size_t query = terminalQuestions.find(sequence::kittyQuery);
  ASSERT_NE(query, std::string_view::npos);
  EXPECT_EQ(terminalQuestions.substr(query + sequence::kittyQuery.size()), "\033[c");
}

TEST(KittyCells, TheLargestFourToThreeSizeAboveTheLastRow) {
  struct Case {
    int rows, columns, pixelWidth, pixelHeight;
    int expectedColumns, expectedRows;
  };
  const Case cases[] = {
      // Pixels not told: cells 1 x 2. 80 x 23 free; 23 rows are 46 widths high,
      // which hold 46 · 4/3 = 61.3 widths.
      {24, 80, 0, 0, 61, 23},
      // Cells of 9 x 18: 35 rows are 630 pixels, 840 wide for 4:3, 93.3 cells.
      {36, 100, 900, 648, 93, 35},
      // Cells of 8 x 20: 23 rows are 460 pixels, 613.3 wide, 76.7 cells.
      {24, 80, 640, 480, 77, 23},
      // A tall window: 40 cells of 9 are 360 wide, 270 high for 4:3, 15 rows.
      {50, 40, 360, 900, 40, 15},
      // A single cell.
      {1, 1, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    TerminalDisplay display{Presentation::Kitty, c.rows, c.columns, c.pixelWidth, c.pixelHeight};
    CellPlacement cells = fitPictureInCells(display, 640, 480);
    EXPECT_EQ(cells.columns, c.expectedColumns) << c.rows << " x " << c.columns;
    EXPECT_EQ(cells.rows, c.expectedRows) << c.rows << " x " << c.columns;
  }
}

TEST(KittyCells, WindowsOfEverySizeAndWrongPixelAnswers) {
  struct Case {
    const char* what;
    int rows, columns, pixelWidth, pixelHeight;
    int expectedColumns, expectedRows;
  };
  const Case cases[] = {
      // Square cells of 1000 pixels: 65535 columns are 65535 · 3/4 = 49151.25 rows.
      {"the largest window", 65535, 65535, 65535000, 65535000, 65535, 49151},
      // Cells of 1 x 2: 65535 columns are 65535 · 3/8 = 24575.6 rows.
      {"the largest window, pixels not told", 65535, 65535, 0, 0, 65535, 24576},
      // Cells of 12500 x 41666 pixels: a wrong answer, taken as none, as in
      // the first case of the table above.
      {"six nines", 24, 80, 999999, 999999, 61, 23},
      // Cells of an 80th by a 24th of a pixel, 0.3 as wide as high: 80
      // columns are 24 rows wide, which hold 18 rows of the picture.
      {"one pixel", 24, 80, 1, 1, 80, 18},
      {"one cell of six nines", 1, 1, 999999, 999999, 1, 1},
      {"no cells", 0, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    TerminalDisplay display{Presentation::Kitty, c.rows, c.columns, c.pixelWidth, c.pixelHeight};
    CellPlacement cells = fitPictureInCells(display, 640, 480);
    EXPECT_EQ(cells.columns, c.expectedColumns) << c.what;
    EXPECT_EQ(cells.rows, c.expectedRows) << c.what;
  }
}

// Where the window's pixels are known the picture is shown at its own size,
// 4:3 to within a pixel, in the window above its last row: reduced, or
// enlarged by a whole factor up to 4; otherwise the terminal scales the full
// picture to the cells. The cells it covers are counted whole.
TEST(KittyPicture, FourToThreeAtItsOwnSizeWhereThePixelsAreKnown) {
  struct Case {
    const char* what;
    int rows, columns, pixelWidth, pixelHeight;
    int width, height;
    CellPlacement cells;
    bool scaled;
  };
  const Case cases[] = {
      {"pixels not told", 24, 80, 0, 0, 640, 480, {61, 23}, true},
      {"a wrong answer", 24, 80, 999999, 999999, 640, 480, {61, 23}, true},
      // Cells of 9 x 18: 630 pixel rows above the last; 480 of them are 26.7 rows.
      {"room for the screen once", 36, 100, 900, 648, 640, 480, {72, 27}, false},
      // 414 rows above the last hold 552 x 414; 552 columns are 61.3 cells of 9.
      {"a smaller window", 24, 80, 720, 432, 552, 414, {62, 23}, false},
      {"wider than the picture", 24, 80, 1000, 432, 552, 414, {45, 23}, false},
      // 252 rows above the last: 336 x 252, 37.3 cells of 9 across, 14 rows.
      {"fifteen rows", 15, 50, 450, 270, 336, 252, {38, 14}, false},
      // 32 rows of 29.97 pixels are 959 whole ones: not twice 480.
      {"rows of no whole pixels", 33, 130, 1300, 989, 640, 480, {64, 17}, false},
      // 1078 rows above the last: twice the screen, 43.6 rows of 22.
      {"twice", 50, 150, 1500, 1100, 1280, 960, {128, 44}, false},
      {"the largest window", 65535, 65535, 65535000, 65535000, 2560, 1920, {3, 2}, false},
      // No room for the least picture, a tenth of the screen: none.
      {"80 x 24 pixels", 24, 80, 80, 24, 0, 0, {}, false},
      {"one pixel", 24, 80, 1, 1, 0, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalDisplay display{Presentation::Kitty, c.rows, c.columns, c.pixelWidth, c.pixelHeight};
    KittyPicture picture = fitKittyPicture(display, 640, 480);
    EXPECT_EQ(picture.size.width, c.width);
    EXPECT_EQ(picture.size.height, c.height);
    if (c.width == 0) continue;
    EXPECT_EQ(picture.cells.columns, c.cells.columns);
    EXPECT_EQ(picture.cells.rows, c.cells.rows);
    EXPECT_EQ(picture.scaled, c.scaled);
    if (!c.scaled) {
      EXPECT_LE(std::abs(4 * picture.size.height - 3 * picture.size.width), 4);
    }
  }
}

TEST(Base64, KnownValues) {
  // The examples of RFC 4648.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFF\xFE", "//4="},
  };
  for (const auto& [plain, encoded] : cases) EXPECT_EQ(base64(plain), encoded) << plain;
}

std::string bytesOfSize(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

TEST(KittyChunks, AreWellFormedAndCarryThePictureWhole) {
  struct Case {
    std::size_t size;  // of the PNG
    std::size_t chunks;
  };
  // 3072 bytes are exactly 4096 in base64; 3073 need a second chunk of 4.
  const Case cases[] = {{0, 1}, {1, 1}, {3072, 1}, {3073, 2}, {10000, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string png = bytesOfSize(c.size);
    std::string sent = kittyPictureBytes(png, {61, 23}, true);
    ASSERT_EQ(sent.substr(0, 3), "\033_G");  // from the cursor, the display's to place
    KittyTransmission t = readKittyTransmission(sent);
    ASSERT_EQ(t.error, "");
    ASSERT_EQ(t.chunks.size(), c.chunks);
    EXPECT_EQ(t.chunks[0].keys.substr(0, 34), "a=T,f=100,i=31,c=61,r=23,C=1,q=2,m");
    for (std::size_t i = 0; i < t.chunks.size(); ++i) {
      bool last = i + 1 == t.chunks.size();
      std::string expected = std::string(last ? "q=2,m=0" : "q=2,m=1");
      const std::string& keys = t.chunks[i].keys;
      EXPECT_EQ(keys.substr(keys.size() - expected.size()), expected) << i;
      if (i > 0) {
        EXPECT_EQ(keys, expected) << i;
      }
      EXPECT_LE(t.chunks[i].payload.size(), kittyChunkSize) << i;
      if (!last) {
        EXPECT_EQ(t.chunks[i].payload.size(), kittyChunkSize) << i;
      }
    }
    EXPECT_TRUE(t.data == png);
    EXPECT_EQ(visible(sent.substr(t.end)), visible("\033[24;1H"));  // the row below the picture
  }
  // At its own size the picture names no cells; the cursor goes below those it covers.
  std::string sent = kittyPictureBytes("png", {62, 23}, false);
  KittyTransmission t = readKittyTransmission(sent);
  ASSERT_EQ(t.error, "");
  EXPECT_EQ(t.chunks[0].keys, "a=T,f=100,i=31,C=1,q=2,m=0");
  EXPECT_EQ(visible(sent.substr(t.end)), visible("\033[24;1H"));
}

}  // namespace
