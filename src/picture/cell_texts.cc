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

void put(CellPicture& picture, std::vector<bool>& textNear, const PlacedText& text, Placement at) {
  int length = static_cast<int>(text.text.size());
  for (int i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text.text[static_cast<std::size_t>(i)]);
    char32_t shown = c >= 0x20 && c < 0x7F ? c : U'?';
    picture.cells[static_cast<std::size_t>(at.row * picture.columns + at.column + i)] = {
        shown, text.colour, true};
  }
  for (int column = at.column - 1; column <= at.column + length; ++column)
    if (column >= 0 && column < picture.columns)
      textNear[static_cast<std::size_t>(at.row * picture.columns + column)] = true;
}

// Rows of the text's height, its middle pixel row's first, then by distance
// from it, the lower first of two as near.
std::vector<int> candidateRows(const CellPicture& picture, const PlacedText& text) {
  int height = text.height > 0 ? text.height : 1;
  auto rowOf = [&](int y) { return static_cast<int>(floorDivide(axisPixelOf(picture.down, y), 4)); };
  int top = rowOf(text.y), bottom = rowOf(text.y + height - 1);
  int middle = rowOf(text.y + (height - 1) / 2);
  std::vector<int> rows{middle};
  for (int d = 1; middle - d >= top || middle + d <= bottom; ++d) {
    if (middle + d <= bottom) rows.push_back(middle + d);
    if (middle - d >= top) rows.push_back(middle - d);
  }
  return rows;
}

// Sideways from the centred column: 0, -1, +1, -2, +2, ... up to the length.
std::vector<int> candidateShifts(int length) {
  std::vector<int> shifts{0};
  for (int d = 1; d <= length; ++d) {
    shifts.push_back(-d);
    shifts.push_back(d);
  }
  return shifts;
}

}  // namespace

TextFit placeTexts(CellPicture& picture, const std::vector<PlacedText>& texts,
                   const std::vector<RankedText>& order) {
  std::vector<bool> textNear(picture.cells.size(), false);
  auto place = [&](std::size_t index, TextRole role) {
    const PlacedText& text = texts[index];
    int length = static_cast<int>(text.text.size());
    if (length == 0) return true;
    // Centred on the text's horizontal middle.
    int centre = static_cast<int>(floorDivide(axisPixelOf(picture.across, text.x + text.width / 2), 2));
    int centred = centre - length / 2;
    std::vector<int> rows = candidateRows(picture, text);
    std::vector<int> shifts = candidateShifts(length);
    if (role == TextRole::RowLabel) shifts = {0};       // stays under its tick
    if (role == TextRole::ColumnLabel) rows.resize(1);  // stays on its tick's row
    for (int row : rows)
      for (int shift : shifts) {
        Placement at{row, centred + shift};
        if (!isClear(picture, textNear, at, length)) continue;
        if (crossesDots(picture, row, centre, at.column, length)) continue;
        put(picture, textNear, text, at);
        return true;
      }
    return false;
  };
  // The ends of every row and column of labels first.
  TextFit fit{true, true};
  std::vector<bool> placed(texts.size(), false);
  for (const RankedText& ranked : order) {
    if (!ranked.end) continue;
    placed[ranked.index] = place(ranked.index, ranked.role);
    if (placed[ranked.index]) continue;
    if (ranked.role == TextRole::RowLabel) fit.rowEnds = false;
    if (ranked.role == TextRole::ColumnLabel) fit.columnEnds = false;
  }
  // Then of each the labels between, every step-th, the smallest step whose
  // labels all find a place, so that those kept are evenly spaced.
  for (const LabelGroup& group : labelGroups(texts)) {
    const std::vector<std::size_t>& members = group.members;
    if (!placed[members.front()] || !placed[members.back()]) continue;
    for (std::size_t step : evenSteps(members.size())) {
      const std::vector<Cell> cells = picture.cells;
      const std::vector<bool> near = textNear;
      bool all = true;
      for (std::size_t j = step; j + 1 < members.size() && all; j += step)
        all = place(members[j], group.role);
      if (all) break;
      picture.cells = cells;
      textNear = near;
    }
  }
  for (const RankedText& ranked : order)
    if (ranked.role == TextRole::Title) place(ranked.index, ranked.role);
  return fit;
}

LabelBands labelBands(const std::vector<PlacedText>& texts, const std::vector<RankedText>& order) {
  std::vector<TextRole> roles(texts.size(), TextRole::Title);
  for (const RankedText& ranked : order) roles[ranked.index] = ranked.role;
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
