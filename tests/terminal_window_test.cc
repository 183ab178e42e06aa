// The window as the pictures are sized for it: sizes a real window can have,
// whatever the system or the terminal says, and the pixels of its cells kept
// across a change of its size.
#include "picture/terminal_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Window {
  int rows, columns, pixelWidth, pixelHeight;
};

TerminalDisplay displayOf(Window w) {
  return {Presentation::Kitty, w.rows, w.columns, w.pixelWidth, w.pixelHeight};
}

void expectWindow(const TerminalDisplay& got, Window expected, const char* what) {
  EXPECT_EQ(got.rows, expected.rows) << what;
  EXPECT_EQ(got.columns, expected.columns) << what;
  EXPECT_EQ(got.pixelWidth, expected.pixelWidth) << what;
  EXPECT_EQ(got.pixelHeight, expected.pixelHeight) << what;
}

TEST(SaneWindow, CellsOfUpToAThousandPixelsOtherwiseNone) {
  struct Case {
    const char* what;
    Window told, sane;
  };
  const Case cases[] = {
      {"cells of 9 x 18", {24, 80, 720, 432}, {24, 80, 720, 432}},
      {"one pixel a cell", {24, 80, 80, 24}, {24, 80, 80, 24}},
      {"a thousand pixels a cell", {24, 80, 80000, 24000}, {24, 80, 80000, 24000}},
      {"one pixel wider than that", {24, 80, 80001, 24000}, {24, 80, 0, 0}},
      {"the pixel answer of six nines", {24, 80, 999999, 999999}, {24, 80, 0, 0}},
      {"a window of one pixel", {24, 80, 1, 1}, {24, 80, 1, 1}},
      {"only the width", {24, 80, 720, 0}, {24, 80, 0, 0}},
      {"a negative width", {24, 80, -720, 432}, {24, 80, 0, 0}},
      {"not told", {24, 80, 0, 0}, {24, 80, 0, 0}},
      {"no cells", {0, 0, 0, 0}, {1, 1, 0, 0}},
      {"the most cells of the most pixels",
       {65535, 65535, 65535000, 65535000},
       {65535, 65535, 65535000, 65535000}},
      {"more cells than a window has", {70000, 100000, 0, 0}, {65535, 65535, 0, 0}},
  };
  for (const Case& c : cases) expectWindow(saneWindow(displayOf(c.told)), c.sane, c.what);
}

TEST(SaneWindow, ANewSizeWithoutPixelsKeepsTheCellsPixels) {
  struct Case {
    const char* what;
    Window before, now, kept;
  };
  const Case cases[] = {
      {"twice the cells of 9 x 18", {24, 80, 720, 432}, {48, 160, 0, 0}, {48, 160, 1440, 864}},
      {"the largest window",
       {24, 80, 720, 432},
       {65535, 65535, 0, 0},
       {65535, 65535, 589815, 1179630}},
      {"the pixels told anew", {24, 80, 720, 432}, {30, 100, 1000, 600}, {30, 100, 1000, 600}},
      {"a wrong answer now", {24, 80, 720, 432}, {24, 80, 999999, 999999}, {24, 80, 720, 432}},
      {"never told", {24, 80, 0, 0}, {30, 100, 0, 0}, {30, 100, 0, 0}},
      // A cell of 999999 pixels was a wrong answer: 2147 x 2147 cells stay without pixels.
      {"from a wrong answer", {1, 1, 999999, 999999}, {2147, 2147, 0, 0}, {2147, 2147, 0, 0}},
  };
  for (const Case& c : cases)
    expectWindow(keepCellSize(displayOf(c.before), displayOf(c.now)), c.kept, c.what);
}

// The sixel and cell fits of the windows at the ends of the range.
TEST(SaneWindow, PicturesFitTheLargestAndTheSmallestWindow) {
  struct Case {
    const char* what;
    Window window;
    PictureSize sixel, cells;  // of a 640 x 480 picture; at most 200 x 100 cells
  };
  const Case cases[] = {
      {"the largest", {65535, 65535, 65535000, 65535000}, {2560, 1920}, {200, 100}},
      {"six nines, a wrong answer", {24, 80, 999999, 999999}, {640, 480}, {80, 23}},
      // No room for a tenth of the picture: none.
      {"one pixel", {24, 80, 1, 1}, {0, 0}, {80, 23}},
      // One row of 1000 pixels leaves none for the picture above the cursor's.
      // A cell picture needs a row above the cursor's: none here.
      {"one cell", {1, 1, 1000, 1000}, {0, 0}, {1, 0}},
      {"no cells", {0, 0, 0, 0}, {640, 480}, {1, 0}},
  };
  for (const Case& c : cases) {
    PictureSize sixel = fitPicture(displayOf(c.window), 640, 480);
    EXPECT_EQ(sixel.width, c.sixel.width) << c.what;
    EXPECT_EQ(sixel.height, c.sixel.height) << c.what;
    PictureSize cells = fitCells(displayOf(c.window), 200, 100);
    EXPECT_EQ(cells.width, c.cells.width) << c.what;
    EXPECT_EQ(cells.height, c.cells.height) << c.what;
  }
}

}  // namespace

// xterm's windows of cells of 11 x 22 pixels between borders of 2 and with
// pixels left below the last row: its pixels as the system tells them, and
// nothing more told, or the size of a cell (CSI 16 t). The picture ends
// above the last row, which begins (rows - 1) x 22 pixels below the first:
// where nothing more is told, with cells no higher than the pixels allow for
// the borders and for less than a row left below (640 x 480, 21 rows: cells
// of at most 22); where the rows divide the pixels evenly (320 x 240, 10
// rows of 24) the picture is as large as for any such terminal, which only
// the size of a cell or of the sixel area tells apart.
TEST(FitPicture, AboveTheLastRowWhereTheCellsDoNotDivideThePixels) {
  struct Case {
    int pixelWidth, pixelHeight;
    PictureSize sixel;   // nothing more told
    PictureSize placed;  // a cell of 11 x 22 told
    int placedRows;      // the rows the placed picture covers
  };
  const Case cases[] = {
      {640, 480, {584, 438}, {586, 440}, 20}, {320, 240, {288, 216}, {264, 198}, 9},
      {340, 260, {288, 216}, {293, 220}, 10}, {400, 300, {352, 264}, {352, 264}, 12},
      {440, 330, {376, 282}, {381, 286}, 13}, {520, 390, {464, 348}, {469, 352}, 16},
      {560, 420, {496, 372}, {498, 374}, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixelWidth) + " x " + std::to_string(c.pixelHeight));
    const int rows = (c.pixelHeight - 4) / 22, columns = (c.pixelWidth - 4) / 11;
    TerminalDisplay window{Presentation::Sixel, rows, columns, c.pixelWidth, c.pixelHeight};
    PictureSize sixel = fitPicture(window, 640, 480);
    EXPECT_EQ(sixel.width, c.sixel.width);
    EXPECT_EQ(sixel.height, c.sixel.height);
    window.presentation = Presentation::Kitty;
    window.cellWidth = 11;
    window.cellHeight = 22;
    KittyPicture placed = fitKittyPicture(window, 640, 480);
    EXPECT_EQ(placed.size.width, c.placed.width);
    EXPECT_EQ(placed.size.height, c.placed.height);
    EXPECT_LE(placed.size.height, (rows - 1) * 22);
    EXPECT_EQ(placed.cells.rows, c.placedRows);
  }
}

// A cell's size told: the window's pixels where the system tells none; none
// where its cells do not fill the pixels told but for a border and less
// than a cell, or a cell is larger than a cell can be.
TEST(SaneWindow, ACellSizeToldGivesThePixelsOrIsAWrongAnswer) {
  struct Case {
    const char* what;
    Window told;
    int cellWidth, cellHeight;
    Window sane;
    int saneCellWidth, saneCellHeight;
  };
  const Case cases[] = {
      {"pixels from the cells", {21, 57, 0, 0}, 11, 22, {21, 57, 627, 462}, 11, 22},
      {"within the pixels", {21, 57, 640, 480}, 11, 22, {21, 57, 640, 480}, 11, 22},
      {"more than the pixels", {21, 57, 600, 480}, 11, 22, {21, 57, 600, 480}, 0, 0},
      // 84 columns of 4.21 pixels told as 4 leave 18 of 354: a rounded cell.
      {"rounded from a fraction", {60, 84, 354, 576}, 4, 9, {60, 84, 354, 576}, 0, 0},
      {"a cell too large", {21, 57, 0, 0}, 1001, 22, {21, 57, 0, 0}, 0, 0},
      {"only the width", {21, 57, 0, 0}, 11, 0, {21, 57, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    TerminalDisplay display = displayOf(c.told);
    display.cellWidth = c.cellWidth;
    display.cellHeight = c.cellHeight;
    const TerminalDisplay sane = saneWindow(display);
    expectWindow(sane, c.sane, c.what);
    EXPECT_EQ(sane.cellWidth, c.saneCellWidth) << c.what;
    EXPECT_EQ(sane.cellHeight, c.saneCellHeight) << c.what;
  }
}

// The largest sixel picture told shows whether a window's pixels count a
// border: xterm's is its pixels less its borders, a terminal's whose cells
// are a fraction of a pixel high (the page's: 24 rows of 17.6 pixels told
// as 422) covers them, to within a pixel of rounding, and its rows share
// them evenly.
TEST(FitPicture, TheLargestSixelPictureTellsWhetherThePixelsCountABorder) {
  struct Case {
    const char* what;
    int rows, columns, pixelWidth, pixelHeight;
    int sixelWidth, sixelHeight;  // 0: not told
    int height;                   // of the picture
  };
  const Case cases[] = {
      // 422 less a row of 17.58 is 404.4, in bands of 6: 402.
      {"fractional cells, covered", 24, 80, 1000, 422, 1000, 423, 402},
      {"fractional cells, covered but a pixel", 24, 80, 1000, 422, 999, 421, 402},
      // 418 among 25 rows, cells of at least 17: 23 x 17 = 391, in bands 390.
      {"fractional cells, not told", 24, 80, 1000, 422, 0, 0, 390},
      // 236 among 11 rows, cells of at least 22: 9 x 22 = 198.
      {"xterm at 320 x 240", 10, 28, 320, 240, 316, 236, 198},
      {"320 x 240 not told", 10, 28, 320, 240, 0, 0, 216},
  };
  for (const Case& c : cases) {
    TerminalDisplay window{Presentation::Sixel, c.rows,       c.columns,    c.pixelWidth,
                           c.pixelHeight,       c.sixelWidth, c.sixelHeight};
    EXPECT_EQ(fitPicture(window, 640, 480).height, c.height) << c.what;
  }
}
