#include "picture/cell_picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <vector>

#include "escapes/sequences.h"
#include "picture/cell_texts.h"
#include "picture/reduced_picture.h"

namespace {

// The terminal colours as a common terminal shows them by default.
constexpr std::array<Rgb, 16> terminalColours = {{
    {0x00, 0x00, 0x00},
    {0xCD, 0x00, 0x00},
    {0x00, 0xCD, 0x00},
    {0xCD, 0xCD, 0x00},
    {0x00, 0x00, 0xEE},
    {0xCD, 0x00, 0xCD},
    {0x00, 0xCD, 0xCD},
    {0xE5, 0xE5, 0xE5},
    {0x7F, 0x7F, 0x7F},
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00},
    {0x5C, 0x5C, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

constexpr char32_t blank = U' ';
// The eight dot bits are added to this base to give the character, so a cell whose left column is
// full, 0x01 + 0x02 + 0x04 + 0x40 = 0x47, becomes U+2847.
constexpr char32_t brailleBase = U'\u2800';
// Braille dot bits by position in the cell: [row][column].
constexpr int brailleBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// Cells are stored row by row. There is no range check, so a caller that looks at a neighbour must
// test its position first, as isLine does.
Cell& cellAt(CellPicture& picture, int column, int row) {
  return picture.cells[static_cast<std::size_t>(row * picture.columns + column)];
}

const Cell& cellAt(const CellPicture& picture, int column, int row) {
  return picture.cells[static_cast<std::size_t>(row * picture.columns + column)];
}

// The dots of the lines in an ASCII picture: the screen reduced with the
// marks' pixels left out, so that a line shows also where the data cover it.
struct LineDots {
  IndexedPicture dots;
  bool at(int x, int y) const {
    if (x < 0 || y < 0 || x >= dots.width || y >= dots.height) return false;
    return dots.pixels[static_cast<std::size_t>(y * dots.width + x)] != 0;
  }
  int bits(int column, int row) const {
    int bits = 0;
    for (int dy = 0; dy < 4; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        if (at(column * 2 + dx, row * 4 + dy)) bits |= brailleBit[dy][dx];
    return bits;
  }
  // The colour most of the cell's line dots have.
  std::uint8_t colour(int column, int row) const {
    std::array<int, 16> count{};
    for (int dy = 0; dy < 4; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        if (at(column * 2 + dx, row * 4 + dy))
          ++count[dots.pixels[static_cast<std::size_t>((row * 4 + dy) * dots.width + column * 2 +
                                                       dx)]];
    return majorityColour(count);
  }
  // Which dots of the cells around continue the cell's dots.
  DotJoins joins(int column, int row) const {
    DotJoins j{false, false, false, false};
    const int x = column * 2, y = row * 4;
    for (int dx = 0; dx < 2; ++dx) {
      j.up = j.up || (at(x + dx, y) && at(x + dx, y - 1));
      j.down = j.down || (at(x + dx, y + 3) && at(x + dx, y + 4));
    }
    for (int dy = 0; dy < 4; ++dy) {
      j.left = j.left || (at(x, y + dy) && at(x - 1, y + dy));
      j.right = j.right || (at(x + 1, y + dy) && at(x + 2, y + dy));
    }
    return j;
  }
  char ascii(int column, int row) const {
    return asciiForDots(bits(column, row), joins(column, row));
  }
};

int rowsOf(int bits) {
  int rows = 0;
  for (const auto& row : brailleBit) rows += (bits & (row[0] | row[1])) != 0;
  return rows;
}

int columnsOf(int bits) {
  int columns = 0;
  for (int column = 0; column < 2; ++column) {
    int set = 0;
    for (const auto& row : brailleBit) set |= bits & row[column];
    columns += set != 0;
  }
  return columns;
}

// The ASCII picture's cells being drawn: the character of each line's cell,
// and of each mark's cell the character of the lines under it.
struct AsciiCells {
  CellPicture& picture;
  const LineDots& lines;
  std::vector<char> shown;

  bool inside(int column, int row) const {
    return column >= 0 && row >= 0 && column < picture.columns && row < picture.rows;
  }
  char& at(int column, int row) {
    return shown[static_cast<std::size_t>(row * picture.columns + column)];
  }
  bool isMark(int column, int row) const {
    const Cell& cell = cellAt(picture, column, row);
    return !cell.text && cell.character == static_cast<char32_t>(asciiMark);
  }
  bool isLine(int column, int row) const {
    if (!inside(column, row)) return false;
    const Cell& cell = cellAt(picture, column, row);
    return cell.character != blank && !cell.text && !isMark(column, row);
  }
  // Whether the marks' cells beside (column, row), one way or the other, run
  // on to a line's cell: the data that cover a line of the frame.
  bool marksOnALine(int column, int row) const {
    for (int step : {-1, 1}) {
      int c = column + step;
      if (!inside(c, row) || !isMark(c, row)) continue;
      while (inside(c, row) && isMark(c, row)) c += step;
      if (isLine(c, row)) return true;
    }
    return false;
  }
  // A line's cell that shows `along` or '+', or a mark's over such a line,
  // or over a line across that the data cover.
  bool crossed(int column, int row, char along) {
    if (!inside(column, row)) return false;
    const char c = at(column, row);
    if (isLine(column, row)) return c == along || c == '+';
    if (!isMark(column, row)) return false;
    return c == along || c == '+' || (along != '|' && marksOnALine(column, row));
  }
  // The cell shows the crossing of two lines as '+', over a mark too.
  void showCrossing(int column, int row) {
    Cell& cell = cellAt(picture, column, row);
    if (isMark(column, row)) cell = {U'+', lines.colour(column, row), false};
    cell.character = U'+';
    at(column, row) = '+';
  }
};

// A tick's stub beside the line it crosses, dots in one row (or column)
// that join that line's cell on one side only, is left blank, and the
// line's cell shows the crossing as '+': a tick never doubles the frame.
void removeStub(AsciiCells& ascii, int column, int row) {
  const int bits = ascii.lines.bits(column, row);
  const DotJoins j = ascii.lines.joins(column, row);
  const char c = ascii.at(column, row);
  int toColumn = column, toRow = row;
  if ((c == '-' || c == '_') && j.left != j.right) {
    toColumn += j.left ? -1 : 1;
    if (!ascii.crossed(toColumn, toRow, '|')) return;
  } else if (c == '|' && columnsOf(bits) == 1 && j.up != j.down) {
    toRow += j.up ? -1 : 1;
    if (!ascii.crossed(toColumn, toRow, '-') && !ascii.crossed(toColumn, toRow, '_')) return;
  } else {
    return;
  }
  cellAt(ascii.picture, column, row) = {blank, 0, false};
  ascii.showCrossing(toColumn, toRow);
}

// The end of a side of the frame, a line down at least three cells long,
// where the data cover the line that meets it: the corner shows as '+' in
// the mark's cell beyond the end where the data cover that too and run on
// to the frame's other side, otherwise at the end itself beside the marks.
void showCornerBesideMarks(AsciiCells& ascii, int column, int row) {
  const DotJoins j = ascii.lines.joins(column, row);
  if (ascii.at(column, row) != '|' || j.up == j.down) return;
  const int along = j.up ? -1 : 1;
  for (int k = 1; k <= 2; ++k)
    if (!ascii.crossed(column, row + k * along, '|')) return;
  const int beyond = row - along;
  if (ascii.inside(column, beyond) && ascii.isMark(column, beyond) &&
      ascii.marksOnALine(column, beyond))
    ascii.showCrossing(column, beyond);
  else if ((ascii.inside(column - 1, row) && ascii.isMark(column - 1, row)) ||
           (ascii.inside(column + 1, row) && ascii.isMark(column + 1, row)))
    ascii.showCrossing(column, row);
}

// The ASCII characters of the lines' cells, the lines' own dots deciding
// them wherever the data lie; a mark's cell shows the '+' of a corner or a
// crossing under it, so that every corner of the frame is a '+'.
void drawAsciiLines(CellPicture& picture, const LineDots& lines) {
  const int columns = picture.columns, rows = picture.rows;
  AsciiCells ascii{
      picture, lines,
      std::vector<char>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0)};
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      if (ascii.isLine(column, row) || ascii.isMark(column, row))
        ascii.at(column, row) = lines.ascii(column, row);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      if (ascii.isMark(column, row) && ascii.at(column, row) == '+')
        ascii.showCrossing(column, row);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      if (ascii.isLine(column, row) || ascii.isMark(column, row))
        showCornerBesideMarks(ascii, column, row);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      if (ascii.isLine(column, row)) removeStub(ascii, column, row);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      Cell& cell = cellAt(picture, column, row);
      if (ascii.isLine(column, row) && cell.character > 0x7F)
        cell.character = static_cast<char32_t>(ascii.at(column, row));
    }
}

void drawDots(CellPicture& picture, const GraphicsScreen& screen, CellGlyphs glyphs,
              int markColour) {
  // LineDots is built from a reduction with the same arguments, so the bits found here and those
  // read for the ASCII characters belong to the same cells.
  IndexedPicture dots = reducePicture(screen, picture.across, picture.down, false);
  for (int row = 0; row < picture.rows; ++row)
    for (int column = 0; column < picture.columns; ++column) {
      std::array<int, 16> count{};
      int bits = 0;
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          std::uint8_t c =
              dots.pixels[static_cast<std::size_t>((row * 4 + dy) * dots.width + column * 2 + dx)];
          // Colour 0 is the background: it sets no dot and has no vote in the cell's colour.
          if (c == 0) continue;
          bits |= brailleBit[dy][dx];
          ++count[c];
        }
      if (bits == 0) continue;
      std::uint8_t colour = majorityColour(count);  // one colour per cell: that of most dots
      char32_t shown = brailleBase + static_cast<char32_t>(bits);
      if (glyphs == CellGlyphs::Ascii && colour == markColour) shown = asciiMark;
      cellAt(picture, column, row) = {shown, colour, false};
    }
}

// Covers code points up to U+FFFF, in at most three bytes. The Braille base U+2800, for instance,
// gives 0xE2 0xA0 0x80.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

int nearestTerminalColour(Rgb rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const Rgb& t = terminalColours[static_cast<std::size_t>(i)];
    long dr = rgb.r - t.r, dg = rgb.g - t.g, db = rgb.b - t.b;
    long distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lower index when two colours are equally near; the negative
    // start makes the first colour count as the best so far.
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

char asciiForDots(int bits, DotJoins joins) {
  if (bits == 0) return ' ';
  // A join alone settles a direction, so even a single dot that continues into the next cell is
  // drawn as part of that line.
  bool vertical = joins.up || joins.down, horizontal = joins.left || joins.right;
  for (int column = 0; column < 2; ++column)  // two dots of a column, one above the other
    for (int row = 0; row + 1 < 4; ++row)
      vertical =
          vertical || ((bits & brailleBit[row][column]) && (bits & brailleBit[row + 1][column]));
  for (const auto& row : brailleBit)
    horizontal = horizontal || (bits & (row[0] | row[1])) == (row[0] | row[1]);
  if (vertical && horizontal) return '+';
  if (vertical) return '|';
  // The underscore needs all dots in the bottom row: 0xC0 gives '_', while the top row, 0x09,
  // gives '-'.
  if (horizontal)
    return rowsOf(bits) == 1 && (bits & (brailleBit[3][0] | brailleBit[3][1])) != 0 ? '_' : '-';
  // What is left has no direction: a lone dot becomes '|', and scattered dots such as the diagonal
  // 0x11 become '+'.
  return std::popcount(static_cast<unsigned>(bits)) == 1 ? '|' : '+';
}

namespace {

// How the screen is shared out among the cells along each axis: evenly, or
// split off for the labels as their bands tell.
struct CellLayout {
  bool splitAcross, splitDown;
};

CellPicture composeOnce(const GraphicsScreen& screen, int columns, int rows, CellGlyphs glyphs,
                        int markColour, const LabelBands& bands, CellLayout layout, LabelFit& fit) {
  CellPicture picture{
      columns, rows, {}, evenAxis(screenWidth, columns * 2), evenAxis(screenHeight, rows * 4),
      false};
  if (layout.splitAcross)
    picture.across = splitAxis(screenWidth, columns * 2, bands.columnRight, bands.columnLength * 2);
  if (layout.splitDown)
    picture.down = splitAxis(screenHeight, rows * 4, bands.rowTop, (rows - 1) * 4);
  picture.cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
                       Cell{blank, 0, false});
  drawDots(picture, screen, glyphs, markColour);
  fit = placeCellTexts(picture, screen.texts);
  // The lines in ASCII once the texts have their places beside the dots.
  if (glyphs == CellGlyphs::Ascii)
    drawAsciiLines(
        picture, LineDots{reducePicture(screen, picture.across, picture.down, false, markColour)});
  picture.fits = fit.ends();
  return picture;
}

}  // namespace

CellPicture composeCellPicture(const GraphicsScreen& screen, int columns, int rows,
                               CellGlyphs glyphs, int markColour) {
  const bool frameFits = columns >= minCellColumns && rows >= minCellRows;
  columns = std::clamp(columns, 1, maxCellColumns);
  rows = std::clamp(rows, 1, maxCellRows);
  const LabelBands bands = labelBands(screen.texts);
  const bool canSplitAcross = bands.columnRight > 0 && columns > bands.columnLength;
  const bool canSplitDown = bands.rowTop > 0 && rows > 1;
  auto compose = [&](CellLayout layout, LabelFit& fit) {
    return composeOnce(screen, columns, rows, glyphs, markColour, bands, layout, fit);
  };
  LabelFit fit{};
  CellPicture picture = compose({false, false}, fit);
  if (!picture.fits && frameFits) {  // split off what the even share loses, then both
    const CellLayout lost{!fit.columnEnds && canSplitAcross, !fit.rowEnds && canSplitDown};
    if (lost.splitAcross || lost.splitDown) picture = compose(lost, fit);
    if (!picture.fits && canSplitAcross && canSplitDown && !(lost.splitAcross && lost.splitDown))
      picture = compose({true, true}, fit);
  }
  picture.fits = picture.fits && frameFits;
  return picture;
}

std::string cellPictureText(const CellPicture& picture) {
  std::string out;
  for (int row = 0; row < picture.rows; ++row) {
    std::string line;
    for (int column = 0; column < picture.columns; ++column)
      appendUtf8(line, cellAt(picture, column, row).character);
    // In a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole line is erased
    // and only the line end remains.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string cellPictureBytes(const CellPicture& picture, const std::array<Rgb, 16>& palette) {
  std::string out(sequence::resetToBlackBackground);  // colour 0 is black
  int current = -1;  // the foreground in effect
  for (int row = 0; row < picture.rows; ++row) {
    sequence::cursorTo(out, row + 1, 1);
    for (int column = 0; column < picture.columns; ++column) {
      const Cell& cell = picture.cells[static_cast<std::size_t>(row * picture.columns + column)];
      if (cell.character != blank) {
        int colour = nearestTerminalColour(palette[cell.colour]);
        if (colour != current) {
          sequence::foreground(out, colour);
          current = colour;
        }
      }
      appendUtf8(out, cell.character);
    }
  }
  out += sequence::resetAttributes;
  sequence::cursorTo(out, picture.rows + 1, 1);  // the cursor waits on the row below the picture
  return out;
}
