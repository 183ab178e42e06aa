// The plot's titles and labels in a character-cell picture, at window sizes
// from small panes to large windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "display/cell_picture.h"
#include "graphics/screen.h"
#include "plot/plot_frame.h"
#include "support/graphics_scene.h"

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

const char* const texts[] = {"Generation", "f(B)", "0",   "10",  "20",  "30",  "40",
                             "50",         "60",   "1.0", "0.9", "0.8", "0.7", "0.6",
                             "0.5",        "0.4",  "0.3", "0.2", "0.1", "0.0"};

struct SizeCase {
  int columns, rows;  // the window; the picture leaves its last row to the cursor
  Position at[20];    // in the order of `texts`
};

// Worked out from the layout rules with the frame's and the ticks' pixels
// and the font's text widths (a digit 10 pixels, "1.0" 25, "f(B)" 32,
// "Generation" 93), e.g. at 40 x 12 (11 rows of 43.6 pixels, columns of 16):
// - y labels keep their tick's row and move left off the frame's column 6
//   to columns 3..5; the ticks of 0.5 (y 220) and 0.4 (y 260) share row 5,
//   so 0.4, the later in the halving order, is left out.
// - x labels: their middle pixel row 436 lies in row 10 (dot 437·44/480 - 1
//   = 40); the frame's bottom (y 420, dot 38) is in row 9. "0", centred on x
//   109, sits in column 6; "10" on x 180, columns 10 and 11.
// - "Generation" finds only row 10, full of labels, and "f(B)" the rows of
//   0.6 and 0.5: both left out.
const SizeCase sizeCases[] = {
    {40, 12, {leftOut,  leftOut,  {10, 6}, {10, 10}, {10, 14}, {10, 19}, {10, 23},
              {10, 27}, {10, 32}, {0, 3},  {1, 3},   {2, 3},   {3, 3},   {4, 3},
              {5, 3},   leftOut,  {6, 3},  {7, 3},   {8, 3},   {9, 3}}},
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
};

TEST(CellLabels, EveryLabelAtItsTickOrLeftOut) {
  auto screen = newScreen();
  setVideoMode(*screen, graphicsMode);
  drawFrame(*screen, 110, 20, 530, 420, 9);
  // drawAxes reads the font from the working folder: the repository's.
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(VARNIX_SOURCE_DIR), 0);
  drawAxes(*screen, 110, 530, 420, 20, 420, 110);
  ASSERT_EQ(::chdir(previous), 0);
  ASSERT_EQ(screen->texts.size(), 20u) << "the font file was not found";
  for (const SizeCase& c : sizeCases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    CellPicture picture = composeCellPicture(*screen, c.columns, c.rows - 1);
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
        EXPECT_EQ(got.row, cellOf(tickY, picture.rows, 4, screenHeight)) << texts[i];
      } else if (i >= 2) {  // an x label: centred under its tick
        int tickColumn =
            cellOf(110 + 70 * static_cast<int>(i - 2), picture.columns, 2, screenWidth);
        EXPECT_EQ(got.column, tickColumn - length / 2) << texts[i];
        EXPECT_GT(got.row, cellOf(425, picture.rows, 4, screenHeight)) << texts[i];
      }
    }
    // Nothing else was drawn as text: no label cut or merged with another.
    EXPECT_EQ(static_cast<int>(placed.size()), shown);
  }
}

}  // namespace
