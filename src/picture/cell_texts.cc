// The texts of a character-cell picture: each on whole cells, clear of the
// dots and of the other texts, or left out.
#include "picture/cell_texts.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/integer_division.h"
#include "picture/reduced_picture.h"

namespace {

struct Placement {
  int row, column;  // of the first character
};

// Clear: inside the picture, no dots under it, and a blank between it and any
// other text on its row.
bool isClear(const CellPicture& picture, const std::vector<bool>& textNear, Placement at,
             int length) {
  if (at.row < 0 || at.row >= picture.rows || at.column < 0 || at.column + length > picture.columns)
    return false;
  for (int i = 0; i < length; ++i) {
    auto index = static_cast<std::size_t>(at.row * picture.columns + at.column + i);
    if (picture.cells[index].character != U' ' || textNear[index]) return false;
  }
  return true;
}

// A text moved sideways passes over no dots between its middle column and
// the cells it takes: a label stays on its side of the frame.
bool crossesDots(const CellPicture& picture, int row, int middle, int column, int length) {
  int from = column + length, to = middle;  // moved left: the cells after it up to the middle
  if (column > middle) {                    // moved right: the cells after the middle
    from = middle + 1;
    to = column;
  }
  for (int c = std::max(from, 0); c < std::min(to, picture.columns); ++c) {
    const Cell& cell = picture.cells[static_cast<std::size_t>(row * picture.columns + c)];
    if (cell.character != U' ' && !cell.text) return true;
  }
  return false;
}

// The canvas of the label placement in cells: the picture, and the cells
// of each text placed and the blanks beside it, which keep a blank between
// texts on a row.
struct CellCanvas {
  CellPicture picture;
  std::vector<bool> textNear;
  const std::vector<PlacedText>* texts;
};

int lengthOf(const PlacedText& text) {
  return static_cast<int>(text.text.size());
}

int rowOf(const CellPicture& picture, int y) {
  return static_cast<int>(floorDivide(axisPixelOf(picture.down, y), 4));
}

int textHeight(const PlacedText& text) {
  return text.height > 0 ? text.height : 1;
}

// The row of the text's middle pixel row.
int middleRow(const CellPicture& picture, const PlacedText& text) {
  return rowOf(picture, text.y + (textHeight(text) - 1) / 2);
}

// The column of the text's horizontal middle.
int centreColumn(const CellPicture& picture, const PlacedText& text) {
  return static_cast<int>(floorDivide(axisPixelOf(picture.across, text.x + text.width / 2), 2));
}

// From the row of its middle pixel row to the other rows of the text's
// height, by distance, the lower first of two as near.
std::vector<int> rowMoves(const CellPicture& picture, const PlacedText& text) {
  const int top = rowOf(picture, text.y), bottom = rowOf(picture, text.y + textHeight(text) - 1);
  const int middle = middleRow(picture, text);
  std::vector<int> moves{0};
  for (int d = 1; middle - d >= top || middle + d <= bottom; ++d) {
    if (middle + d <= bottom) moves.push_back(d);
    if (middle - d >= top) moves.push_back(-d);
  }
  return moves;
}

// Sideways from the centred column: 0, -1, +1, -2, +2, ... up to the length.
std::vector<int> columnMoves(int length) {
  std::vector<int> shifts{0};
  for (int d = 1; d <= length; ++d) {
    shifts.push_back(-d);
    shifts.push_back(d);
  }
  return shifts;
}

std::vector<LabelMove> movesOf(const std::vector<int>& columns, const std::vector<int>& rows) {
  std::vector<LabelMove> moves;
  for (int row : rows)
    for (int column : columns) moves.push_back({column, row});
  return moves;
}

// A row of labels stays under its ticks and may take another row of its
// height; a column of labels stays on its ticks' rows and moves sideways.
std::vector<LabelMove> groupMoves(const CellCanvas& canvas, const LabelGroup& group) {
  const std::vector<PlacedText>& texts = *canvas.texts;
  if (group.role == TextRole::RowLabel)
    return movesOf({0}, rowMoves(canvas.picture, texts[group.members.front()]));
  int longest = 0;
  for (std::size_t i : group.members) longest = std::max(longest, lengthOf(texts[i]));
  return movesOf(columnMoves(longest), {0});
}

std::vector<LabelMove> titleMoves(const CellCanvas& canvas, std::size_t i) {
  const PlacedText& text = (*canvas.texts)[i];
  return movesOf(columnMoves(lengthOf(text)), rowMoves(canvas.picture, text));
}

// Where the text so moved begins, and the column of its middle.
struct CellSpot {
  Placement at;
  int centre;
};

CellSpot spotOf(const CellPicture& picture, const PlacedText& text, LabelMove move) {
  const int centre = centreColumn(picture, text);
  return {{middleRow(picture, text) + move.y, centre - lengthOf(text) / 2 + move.x}, centre};
}

bool textClear(const CellCanvas& canvas, std::size_t i, LabelMove move) {
  const PlacedText& text = (*canvas.texts)[i];
  const int length = lengthOf(text);
  if (length == 0) return true;
  const CellSpot spot = spotOf(canvas.picture, text, move);
  return isClear(canvas.picture, canvas.textNear, spot.at, length) &&
         !crossesDots(canvas.picture, spot.at.row, spot.centre, spot.at.column, length);
}

void drawText(CellCanvas& canvas, std::size_t i, LabelMove move) {
  const PlacedText& text = (*canvas.texts)[i];
  CellPicture& picture = canvas.picture;
  const int length = lengthOf(text);
  const Placement at = spotOf(picture, text, move).at;
  for (int k = 0; k < length; ++k) {
    auto c = static_cast<unsigned char>(text.text[static_cast<std::size_t>(k)]);
    char32_t shown = c >= 0x20 && c < 0x7F ? c : U'?';
    picture.cells[static_cast<std::size_t>(at.row * picture.columns + at.column + k)] = {
        shown, text.colour, true};
  }
  for (int column = at.column - 1; column <= at.column + length && length > 0; ++column)
    if (column >= 0 && column < picture.columns)
      canvas.textNear[static_cast<std::size_t>(at.row * picture.columns + column)] = true;
}

}  // namespace

LabelFit placeCellTexts(CellPicture& picture, const std::vector<PlacedText>& texts) {
  std::vector<bool> textNear(picture.cells.size(), false);
  CellCanvas canvas{std::move(picture), std::move(textNear), &texts};
  const LabelFit fit = placeLabels(canvas, texts, LabelMode::Moved);
  picture = std::move(canvas.picture);
  return fit;
}

LabelBands labelBands(const std::vector<PlacedText>& texts) {
  const std::vector<TextRole> roles = textRoles(texts);
  LabelBands bands{-1, -1, -1};
  int columnX = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const PlacedText& text = texts[i];
    if (roles[i] == TextRole::RowLabel && text.y > bands.rowTop) bands.rowTop = text.y;
    if (roles[i] != TextRole::ColumnLabel) continue;
    if (bands.columnRight >= 0 && text.x != columnX) {
      if (text.x > columnX) continue;  // a column further right
      bands.columnRight = bands.columnLength = -1;
    }
    columnX = text.x;
    bands.columnRight = std::max(bands.columnRight, text.x + text.width);
    bands.columnLength = std::max(bands.columnLength, static_cast<int>(text.text.size()));
  }
  return bands;
}
