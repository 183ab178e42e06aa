// The texts of a character-cell picture: each on whole cells, clear of the
// dots and of the other texts, or left out.
#include "display/cell_texts.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "base/integer_division.h"

namespace {

// A row of labels shares one y (the generation axis), a column of labels one
// x (the frequency axis); a text that shares neither is a title.
enum class TextKind : std::uint8_t { RowLabel, ColumnLabel, Title };

struct Order {
  std::vector<std::size_t> texts;  // indices into the screen's texts, most important first
  std::vector<TextKind> kinds;     // by index into the screen's texts
  std::vector<bool> ends;          // by index: an end of its row or column of labels
};

// Members of a group from its ends inwards by halving: both ends, the middle,
// the middles of the two halves, and so on.
void halvingOrder(const std::vector<std::size_t>& group, std::vector<std::size_t>& inner) {
  std::vector<std::pair<std::size_t, std::size_t>> spans{{0, group.size() - 1}};
  for (std::size_t next = 0; next < spans.size(); ++next) {
    auto [low, high] = spans[next];
    if (high - low < 2) continue;
    std::size_t middle = (low + high) / 2;
    inner.push_back(group[middle]);
    spans.push_back({low, middle});
    spans.push_back({middle, high});
  }
}

// The rows of labels, then the columns, each in order along its axis.
std::vector<std::vector<std::size_t>> groupsOf(const std::vector<PlacedText>& texts,
                                               std::vector<TextKind>& kinds) {
  std::size_t n = texts.size();
  kinds.assign(n, TextKind::Title);
  std::vector<bool> grouped(n, false);
  std::vector<std::vector<std::size_t>> groups;
  for (int pass = 0; pass < 2; ++pass) {  // rows of labels, then columns
    for (std::size_t i = 0; i < n; ++i) {
      if (grouped[i]) continue;
      std::vector<std::size_t> group{i};
      for (std::size_t j = i + 1; j < n; ++j)
        if (!grouped[j] && (pass == 0 ? texts[j].y == texts[i].y : texts[j].x == texts[i].x))
          group.push_back(j);
      if (group.size() < 2) continue;
      auto position = [&](std::size_t k) { return pass == 0 ? texts[k].x : texts[k].y; };
      std::stable_sort(group.begin(), group.end(),
                       [&](std::size_t a, std::size_t b) { return position(a) < position(b); });
      for (std::size_t k : group) {
        grouped[k] = true;
        kinds[k] = pass == 0 ? TextKind::RowLabel : TextKind::ColumnLabel;
      }
      groups.push_back(group);
    }
  }
  return groups;
}

// The ends of every axis first, then the inner labels, then the titles.
Order importanceOrder(const std::vector<PlacedText>& texts) {
  std::size_t n = texts.size();
  Order order{{}, {}, std::vector<bool>(n, false)};
  const std::vector<std::vector<std::size_t>> groups = groupsOf(texts, order.kinds);
  for (const auto& group : groups) {
    order.texts.push_back(group.front());
    order.texts.push_back(group.back());
    order.ends[group.front()] = order.ends[group.back()] = true;
  }
  for (const auto& group : groups) halvingOrder(group, order.texts);
  for (std::size_t i = 0; i < n; ++i)
    if (order.kinds[i] == TextKind::Title) order.texts.push_back(i);
  return order;
}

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

TextFit placeTexts(CellPicture& picture, const std::vector<PlacedText>& texts) {
  Order order = importanceOrder(texts);
  TextFit fit{true, true};
  std::vector<bool> textNear(picture.cells.size(), false);
  for (std::size_t i : order.texts) {
    const PlacedText& text = texts[i];
    int length = static_cast<int>(text.text.size());
    if (length == 0) continue;
    // Centred on the text's horizontal middle.
    int centre = static_cast<int>(floorDivide(axisPixelOf(picture.across, text.x + text.width / 2), 2));
    int centred = centre - length / 2;
    std::vector<int> rows = candidateRows(picture, text);
    std::vector<int> shifts = candidateShifts(length);
    if (order.kinds[i] == TextKind::RowLabel) shifts = {0};       // stays under its tick
    if (order.kinds[i] == TextKind::ColumnLabel) rows.resize(1);  // stays on its tick's row
    bool placed = false;
    for (int row : rows) {
      for (int shift : shifts) {
        Placement at{row, centred + shift};
        if (!isClear(picture, textNear, at, length)) continue;
        if (crossesDots(picture, row, centre, at.column, length)) continue;
        put(picture, textNear, text, at);
        placed = true;
        break;
      }
      if (placed) break;
    }
    if (placed || !order.ends[i]) continue;
    if (order.kinds[i] == TextKind::RowLabel) fit.rowEnds = false;
    if (order.kinds[i] == TextKind::ColumnLabel) fit.columnEnds = false;
  }
  return fit;
}

std::vector<RankedText> textsByImportance(const std::vector<PlacedText>& texts) {
  Order order = importanceOrder(texts);
  std::vector<RankedText> ranked;
  for (std::size_t i : order.texts) {
    TextKind kind = order.kinds[i];
    ranked.push_back({i, kind == TextKind::RowLabel      ? TextRole::RowLabel
                         : kind == TextKind::ColumnLabel ? TextRole::ColumnLabel
                                                         : TextRole::Title});
  }
  return ranked;
}

LabelBands labelBands(const std::vector<PlacedText>& texts) {
  Order order = importanceOrder(texts);
  LabelBands bands{-1, -1, -1};
  int columnX = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const PlacedText& text = texts[i];
    if (order.kinds[i] == TextKind::RowLabel && text.y > bands.rowTop) bands.rowTop = text.y;
    if (order.kinds[i] != TextKind::ColumnLabel) continue;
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

std::vector<LabelGroup> labelGroups(const std::vector<PlacedText>& texts) {
  std::vector<TextKind> kinds;
  std::vector<LabelGroup> groups;
  for (auto& members : groupsOf(texts, kinds)) {
    TextRole role =
        kinds[members.front()] == TextKind::RowLabel ? TextRole::RowLabel : TextRole::ColumnLabel;
    groups.push_back({role, std::move(members)});
  }
  return groups;
}

std::vector<std::size_t> evenSteps(std::size_t size) {
  std::vector<std::size_t> steps;
  for (std::size_t step = 1; step + 1 < size; ++step)
    if ((size - 1) % step == 0) steps.push_back(step);
  if (size >= 2) steps.push_back(size - 1);
  return steps;
}
