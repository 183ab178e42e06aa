// The plot's titles and labels in a character-cell picture, at window sizes
// from small panes to large windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/screen.h"
#include "picture/cell_picture.h"
#include "plot/plot.h"
#include "plot/plot_frame.h"
#include "support/graphics_scene.h"
#include "support/label_ink.h"
#include "support/program.h"

namespace {

struct Position {
  int row, column;  // of the first character; row -1: left out
  bool operator==(const Position&) const = default;
};
constexpr Position leftOut{-1, -1};

// Every run of text cells in the picture, by its text.
std::map<std::string, Position> placedTexts(const CellPicture& picture) {
  std::map<std::string, Position> found;
  for (int row = 0; row < picture.rows; ++row) {
    std::string run;
    int start = 0;
    for (int column = 0; column <= picture.columns; ++column) {
      const Cell* cell =
          column < picture.columns
              ? &picture.cells[static_cast<std::size_t>(row * picture.columns + column)]
              : nullptr;
      if (cell != nullptr && cell->text) {
        if (run.empty()) start = column;
        run += static_cast<char>(cell->character);
        continue;
      }
      if (!run.empty()) found[run] = {row, start};
      run.clear();
    }
  }
  return found;
}

// The cell showing screen pixel p, the dots divided as the picture divides
// them: dot d of n covers pixels floor(d·span/n) up to floor((d + 1)·span/n).
int cellOf(int p, int cells, int dotsPerCell, int span) {
  int dots = cells * dotsPerCell;
  int d = 0;
  while ((d + 1) * span / dots <= p) ++d;
  return d / dotsPerCell;
}

// The same for the rows of a picture whose last row is the x labels' own:
// pixel rows 0 to 427 (the labels' top is 428) over the other rows.
int rowOf(int y, int rows, bool labelRow) {
  if (!labelRow) return cellOf(y, rows, 4, screenHeight);
  return y >= 428 ? rows - 1 : cellOf(y, rows - 1, 4, 428);
}

const char* const texts[] = {"Generation", "f(B)", "0",   "10",  "20",  "30",  "40",
                             "50",         "60",   "1.0", "0.9", "0.8", "0.7", "0.6",
                             "0.5",        "0.4",  "0.3", "0.2", "0.1", "0.0"};

struct SizeCase {
  int columns, rows;      // the window; the picture leaves its last row to the cursor
  Position at[20];        // in the order of `texts`
  bool labelRow = false;  // the x labels have the picture's last row to themselves
};

// Worked out from the layout rules with the frame's and the ticks' pixels
// and the font's text widths (a digit 10 pixels, "1.0" 25, "f(B)" 32,
// "Generation" 93), e.g. at 40 x 12 (11 rows of 43.6 pixels, columns of 16):
// - y labels keep their tick's row and move left off the frame's column 6
//   to columns 3..5; the ticks of 0.5 (y 220) and 0.4 (y 260) share row 5,
//   so not every label fits: every second does, 1.0, 0.8, 0.6 (row 4), 0.4
//   (row 5), 0.2 (row 7) and 0.0 (row 9).
// - x labels: their middle pixel row 436 lies in row 10 (dot 437·44/480 - 1
//   = 40); the frame's bottom (y 420, dot 38) is in row 9. "0", centred on x
//   109, sits in column 6; "10" on x 180, columns 10 and 11.
// - "Generation" finds only row 10, full of labels, and "f(B)" the rows of
//   0.6 and 0.4: both left out.
const SizeCase sizeCases[] = {
    {40, 12, {leftOut,  leftOut,  {10, 6}, {10, 10}, {10, 14}, {10, 19}, {10, 23},
              {10, 27}, {10, 32}, {0, 3},  leftOut,  {2, 3},   leftOut,  {4, 3},
              leftOut,  {5, 3},   leftOut, {7, 3},   leftOut,  {9, 3}}},
    {60, 20, {{18, 24}, {8, 1},   {17, 10}, {17, 15}, {17, 22}, {17, 29}, {17, 35},
              {17, 42}, {17, 48}, {0, 6},   {2, 6},   {3, 6},   {5, 6},   {7, 6},
              {8, 6},   {10, 6},  {11, 6},  {13, 6},  {15, 6},  {16, 6}}},
    {80, 24, {{22, 34}, {10, 3},  {21, 13}, {21, 21}, {21, 30}, {21, 39}, {21, 47},
              {21, 56}, {21, 65}, {1, 9},   {2, 9},   {4, 9},   {6, 9},   {8, 9},
              {10, 9},  {12, 9},  {14, 9},  {16, 9},  {18, 9},  {20, 9}}},
    {120, 40, {{37, 54}, {17, 6},  {35, 20}, {35, 32}, {35, 46}, {35, 59}, {35, 72},
               {35, 85}, {35, 98}, {1, 15},  {4, 15},  {8, 15},  {11, 15}, {14, 15},
               {17, 15}, {21, 15}, {24, 15}, {27, 15}, {30, 15}, {34, 15}}},
    {200, 60, {{56, 94},  {26, 12},  {53, 34}, {53, 55}, {53, 77}, {53, 99}, {53, 121},
               {53, 143}, {53, 164}, {2, 26},  {7, 26},  {12, 26}, {17, 26}, {22, 26},
               {27, 26},  {32, 26},  {36, 26}, {41, 26}, {46, 26}, {51, 26}}},
    // Small windows. At 80 x 10 (9 rows of 53.3 pixels, columns of 8): the
    // frame's bottom and its ticks (to y 425) end in row 7 (dot 425·36/480
    // = 31), the x labels' rows 428..445 are dots 32 and 33, row 8, a row
    // of their own. Ticks 40 pixels apart share rows: 0.9 (y 60) shares
    // row 1 with 0.8 (y 100), 0.5 row 4 with 0.4, 0.1 row 7 with 0.0, so
    // every second label is kept: 1.0, 0.8, 0.6 (row 3), 0.4, 0.2 (row 6),
    // 0.0; "f(B)", centred on x 46 (columns 3..6), fits on the row of its
    // middle (y 218, row 4) left of 0.4.
    {80, 10, {leftOut, {4, 3},  {8, 13}, {8, 21}, {8, 30}, {8, 39}, {8, 47},
              {8, 56}, {8, 65}, {0, 9},  leftOut, {1, 9},  leftOut, {3, 9},
              leftOut, {4, 9},  leftOut, {6, 9},  leftOut, {7, 9}}},
    // 40 x 11: 10 rows of 48 pixels. The labels' middle row 436 is in row
    // 9 (432..479), below the frame's row 8. 0.8 and 0.7 share row 2, 0.2
    // and 0.1 row 7: every second label, 1.0, 0.8, 0.6 (row 3), 0.4 (row
    // 5), 0.2, 0.0 (row 8). That leaves row 4 (pixel rows 192..239) to
    // "f(B)" (210..227), centred on x 46 (column 2), in columns 0..3, left
    // of the frame's column 6.
    {40, 11, {leftOut, {4, 0},  {9, 6},  {9, 10}, {9, 14}, {9, 19}, {9, 23},
              {9, 27}, {9, 32}, {0, 3},  leftOut, {2, 3},  leftOut, {3, 3},
              leftOut, {5, 3},  leftOut, {7, 3},  leftOut, {8, 3}}},
    // 30 x 10: columns of 21.3 pixels. The y ticks (x 105..115) reach into
    // column 4, the frame's left side (x 110) is in column 5, so the y
    // labels, centred on x 87 (column 4), move left to columns 1..3; a
    // second label on a row (0.9 beside 0.8) would have to pass the frame:
    // the rows are those of 80 x 10, every second label kept.
    {30, 10, {leftOut, leftOut, {8, 5},  {8, 7},  {8, 10}, {8, 14}, {8, 17},
              {8, 20}, {8, 23}, {0, 1},  leftOut, {1, 1},  leftOut, {3, 1},
              leftOut, {4, 1},  leftOut, {6, 1},  leftOut, {7, 1}}},
    // 20 x 6: 5 rows of 96 pixels even would put the frame's bottom (y 420)
    // and the x labels (y 428) in row 4, so the labels take row 4 alone and
    // rows 0..3 show pixel rows 0..427, 26.75 to a dot: the bottom and its
    // ticks end in row 3. Columns of 32 pixels: the frame's left side and
    // the ticks' left ends (x 105) are in column 3, the y labels in 0..2.
    // Of the x labels "10" (columns 4, 5) would touch "0" (column 3), "50"
    // (13, 14) "60" (15, 16): every second is kept, "20" (6, 7) and "40"
    // (11, 12) with blanks between. The y labels share rows of 107 pixels
    // three by three: 1.0, 0.9 and 0.8 row 0, so of them only every fifth,
    // 1.0, 0.5 (row 2) and 0.0.
    {20,
     6,
     {leftOut, leftOut, {4, 3},  leftOut, {4, 6}, leftOut, {4, 11}, leftOut, {4, 15}, {0, 0},
      leftOut, leftOut, leftOut, leftOut, {2, 0}, leftOut, leftOut, leftOut, leftOut, {3, 0}},
     true},
};

TEST(CellLabels, EveryLabelAtItsTickOrLeftOut) {
  auto screen = frameAndAxes();
  ASSERT_EQ(screen->texts.size(), 20u) << "the font file was not found";
  for (const SizeCase& c : sizeCases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    CellPicture picture = composeCellPicture(*screen, c.columns, c.rows - 1);
    EXPECT_TRUE(picture.fits);
    std::map<std::string, Position> placed = placedTexts(picture);
    int shown = 0;
    for (std::size_t i = 0; i < 20; ++i) {
      auto found = placed.find(texts[i]);
      Position got = found == placed.end() ? leftOut : found->second;
      EXPECT_EQ(got, c.at[i]) << texts[i] << " at row " << got.row << ", column " << got.column;
      if (got == leftOut) continue;
      ++shown;
      int length = static_cast<int>(std::string(texts[i]).size());
      if (i >= 9) {  // a y label: on the row of its tick
        int tickY = 20 + 40 * static_cast<int>(i - 9);
        EXPECT_EQ(got.row, rowOf(tickY, picture.rows, c.labelRow)) << texts[i];
      } else if (i >= 2) {  // an x label: centred under its tick
        int tickColumn =
            cellOf(110 + 70 * static_cast<int>(i - 2), picture.columns, 2, screenWidth);
        EXPECT_EQ(got.column, tickColumn - length / 2) << texts[i];
        EXPECT_GT(got.row, rowOf(425, picture.rows, c.labelRow)) << texts[i];
      }
    }
    // Nothing else was drawn as text: no label cut or merged with another.
    EXPECT_EQ(static_cast<int>(placed.size()), shown);
    // Of each axis both ends and every k-th label between (`texts` is in the
    // order of plotLabels).
    std::vector<ShownLabel> kept(20);
    for (std::size_t i = 0; i < 20; ++i) kept[i].found = placed.count(texts[i]) != 0;
    expectEvenlySpacedAxes(kept);
  }
}

// The smallest picture with the frame and the labels at the axis ends: 7
// columns (the y labels' 3 beside the frame's left side, then "0" under it,
// a blank and "60" under the right side) and 3 rows (1.0, 0.0 and the x
// labels' row). Without the font the frame alone needs 3 x 3 cells.
TEST(CellLabels, SmallestPictureThatFitsAndBelow) {
  struct Case {
    bool withFont;
    int columns, rows;
    bool fits;
  };
  const Case cases[] = {
      {true, 7, 3, true},   {true, 6, 3, false},   {true, 7, 2, false}, {true, 320, 2, false},
      {true, 1, 1, false},  {true, 0, 0, false},   {false, 3, 3, true}, {false, 2, 3, false},
      {false, 3, 2, false}, {false, 80, 23, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) +
                 (c.withFont ? "" : " without the font"));
    auto screen = frameAndAxes(c.withFont);
    ASSERT_EQ(screen->texts.size(), c.withFont ? 20u : 0u);
    CellPicture picture = composeCellPicture(*screen, c.columns, c.rows);
    EXPECT_EQ(picture.fits, c.fits);
    if (!c.fits || !c.withFont) continue;
    std::map<std::string, Position> placed = placedTexts(picture);
    EXPECT_EQ(placed["1.0"], (Position{0, 0}));
    EXPECT_EQ(placed["0.0"], (Position{1, 0}));
    EXPECT_EQ(placed["0"], (Position{2, 3}));
    EXPECT_EQ(placed["60"], (Position{2, 5}));
  }
}

// The frame of an ASCII picture, and of a plain one, which is an ASCII
// picture one column narrower: its sides are the columns, its top and bottom
// the rows, with the most line characters. A tick is a '+' on the side it
// crosses, with nothing of it beside the side: no line character between
// the labels and the frame, no second '|' or '+' inside it ("0.8||",
// "0.9 +|"), and each corner a '+'.
TEST(CellGlyphs, TicksAreCrossingsOfTheFrameAndEveryCornerAPlus) {
  auto screen = frameAndAxes();
  const int windows[][2] = {{80, 24}, {60, 20}, {40, 12}, {30, 10}, {20, 6}, {120, 40}};
  for (const auto& window : windows)
    for (int narrower : {0, 1}) {
      const int columns = window[0] - narrower, rows = window[1] - 1;
      SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows) +
                   (narrower ? ", plain" : ", ASCII"));
      CellPicture picture = composeCellPicture(*screen, columns, rows, CellGlyphs::Ascii, 14);
      ASSERT_TRUE(picture.fits);
      auto at = [&](int column, int row) {
        const Cell& cell = picture.cells[static_cast<std::size_t>(row * columns + column)];
        return cell.text ? U'T' : cell.character;
      };
      auto isLine = [](char32_t c) { return c == U'|' || c == U'+' || c == U'-' || c == U'_'; };
      std::vector<int> down(static_cast<std::size_t>(columns)),
          across(static_cast<std::size_t>(rows));
      for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
          char32_t c = at(column, row);
          if (c == U'|' || c == U'+') ++down[static_cast<std::size_t>(column)];
          if (c == U'-' || c == U'_' || c == U'+') ++across[static_cast<std::size_t>(row)];
        }
      auto two = [](const std::vector<int>& counts) {  // the two largest, in order
        int first = 0, second = 1;
        for (int i = 0; i < static_cast<int>(counts.size()); ++i)
          if (counts[static_cast<std::size_t>(i)] > counts[static_cast<std::size_t>(first)])
            first = i;
        second = first == 0 ? 1 : 0;
        for (int i = 0; i < static_cast<int>(counts.size()); ++i)
          if (i != first &&
              counts[static_cast<std::size_t>(i)] > counts[static_cast<std::size_t>(second)])
            second = i;
        return std::pair{std::min(first, second), std::max(first, second)};
      };
      const auto [left, right] = two(down);
      const auto [top, bottom] = two(across);
      EXPECT_EQ(at(left, top), U'+');
      EXPECT_EQ(at(right, top), U'+');
      EXPECT_EQ(at(left, bottom), U'+');
      EXPECT_EQ(at(right, bottom), U'+');
      for (int row = 0; row < rows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        if (left > 0) {
          EXPECT_FALSE(isLine(at(left - 1, row)));
        }
        EXPECT_NE(at(left + 1, row), U'|');
        EXPECT_NE(at(left + 1, row), U'+');
        EXPECT_NE(at(right - 1, row), U'|');
      }
      // The x ticks are crossings of the bottom: nothing of them above or below it.
      for (int column = left + 1; column < right; ++column) {
        EXPECT_NE(at(column, bottom - 1), U'|') << "column " << column;
        if (bottom + 1 < rows) {
          EXPECT_NE(at(column, bottom + 1), U'|') << "column " << column;
        }
      }
      const std::string text = cellPictureText(picture);
      EXPECT_EQ(text.find("||"), std::string::npos) << text;
      EXPECT_EQ(text.find("+|"), std::string::npos) << text;
    }
}

// In ASCII the data have a character of their own: a lost allele's discs
// along the 0.0 row show as '*', and the frame, its corners and its ticks,
// also where they meet the data, only as lines.
TEST(CellGlyphs, TheDataAloneShowTheMark) {
  auto screen = frameAndAxes();
  PlotPoints points{};
  for (std::int32_t k = 1; k <= 60; ++k) points[k - 1] = plotPoint(k, k < 20 ? 0.1f : 0.0f);
  drawDataPoints(*screen, 14, points, 60, 2, 'Y');
  const int sizes[][2] = {{80, 23}, {60, 19}, {40, 11}, {20, 5}, {200, 59}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
    CellPicture picture = composeCellPicture(*screen, size[0], size[1], CellGlyphs::Ascii, 14);
    ASSERT_TRUE(picture.fits);
    int marks = 0;
    for (const Cell& cell : picture.cells) {
      if (cell.text || cell.character == U' ') continue;
      if (cell.colour == 14) {
        EXPECT_EQ(cell.character, U'*');
        ++marks;
      } else {
        EXPECT_NE(std::u32string_view(U"|-_+").find(cell.character), std::u32string_view::npos)
            << static_cast<char>(cell.character);
      }
    }
    EXPECT_GT(marks, size[0] / 4);
  }
  EXPECT_EQ(asciiForDots(0x01 | 0x02 | 0x04 | 0x40), '|');         // the left column
  EXPECT_EQ(asciiForDots(0x40 | 0x80), '_');                       // the bottom row
  EXPECT_EQ(asciiForDots(0x02 | 0x10), '-');                       // the second row
  EXPECT_EQ(asciiForDots(0x08), '|');                              // one dot: a line's end
  EXPECT_EQ(asciiForDots(0x01 | 0x02 | 0x04 | 0x40 | 0x80), '+');  // a corner
  EXPECT_EQ(asciiForDots(0x02 | 0x20), '+');                       // one and one: no line
}

}  // namespace

namespace {

// In ASCII the frame keeps its shape whatever the data: data along its
// bottom or its top from the first generation (loss or fixation at once),
// or from later on, over the ticks. Every corner is a '+', and no line
// character stands beside the frame: none left of its left side or right of
// its right side, none in the rows above its top and below its bottom. The
// sides are found from the left one, the longest run down of '|' and '+';
// its ends are the top and the bottom.
TEST(CellGlyphs, EveryCornerAPlusAndNothingBesideTheFrameWhateverTheData) {
  struct Data {
    const char* what;
    int from;  // the generation from which f(B) is `then`
    Real before, then;
  };
  const Data data[] = {{"lost at once", 1, 0.0f, 0.0f},
                       {"fixed at once", 1, 1.0f, 1.0f},
                       {"lost at generation 20", 20, 0.3f, 0.0f},
                       {"lost at generation 30", 30, 0.3f, 0.0f},
                       {"fixed at generation 30", 30, 0.6f, 1.0f}};
  const int windows[][2] = {{40, 12}, {20, 6}, {30, 8}, {60, 20}, {70, 22}, {80, 24}};
  for (const Data& d : data) {
    auto screen = frameAndAxes();
    PlotPoints points{};
    for (std::int32_t k = 1; k <= 60; ++k)
      points[k - 1] = plotPoint(k, k < d.from ? d.before : d.then);
    drawDataPoints(*screen, 14, points, 60, 2, 'Y');
    for (const auto& window : windows)
      for (int narrower : {0, 1}) {
        const int columns = window[0] - narrower, rows = window[1] - 1;
        SCOPED_TRACE(std::string(d.what) + ", " + std::to_string(columns) + " x " +
                     std::to_string(rows) + (narrower ? ", plain" : ", ASCII"));
        CellPicture picture = composeCellPicture(*screen, columns, rows, CellGlyphs::Ascii, 14);
        ASSERT_TRUE(picture.fits);
        auto at = [&](int column, int row) {
          if (column < 0 || row < 0 || column >= columns || row >= rows) return U' ';
          const Cell& cell = picture.cells[static_cast<std::size_t>(row * columns + column)];
          return cell.text ? U'T' : cell.character;
        };
        auto isLine = [](char32_t c) { return c == U'|' || c == U'+' || c == U'-' || c == U'_'; };
        int left = 0, top = 0, longest = 0;
        for (int column = 0; column < columns; ++column)
          for (int row = 0, run = 0; row < rows; ++row) {
            run = at(column, row) == U'|' || at(column, row) == U'+' ? run + 1 : 0;
            if (run > longest) {
              longest = run;
              left = column;
              top = row - run + 1;
            }
          }
        const int bottom = top + longest - 1;
        int right = columns - 1;
        while (right > left && at(right, bottom) != U'+' && at(right, bottom) != U'|') --right;
        const std::string text = cellPictureText(picture);
        EXPECT_EQ(at(left, top), U'+') << text;
        EXPECT_EQ(at(left, bottom), U'+') << text;
        EXPECT_EQ(at(right, top), U'+') << text;
        EXPECT_EQ(at(right, bottom), U'+') << text;
        for (int row = top; row <= bottom; ++row) {
          EXPECT_FALSE(isLine(at(left - 1, row))) << "row " << row << "\n" << text;
          EXPECT_FALSE(isLine(at(right + 1, row))) << "row " << row << "\n" << text;
        }
        for (int column = left; column <= right; ++column) {
          EXPECT_FALSE(isLine(at(column, top - 1))) << "column " << column << "\n" << text;
          EXPECT_FALSE(isLine(at(column, bottom + 1))) << "column " << column << "\n" << text;
        }
        // Nor a tick's stub inside it, where the data cover the side it crosses.
        for (int column = left + 1; column < right; ++column) {
          EXPECT_NE(at(column, top + 1), U'|') << "column " << column << "\n" << text;
          EXPECT_NE(at(column, bottom - 1), U'|') << "column " << column << "\n" << text;
        }
      }
  }
}

}  // namespace
