// The texts drawn by outputText placed on the cells of a character-cell picture.
#ifndef VARNIX_DISPLAY_CELL_TEXTS_H
#define VARNIX_DISPLAY_CELL_TEXTS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/cell_picture.h"
#include "graphics/screen.h"

// Places the texts on whole cells, most important first: the two ends of each
// row or column of labels, then their other labels by halving, then the
// titles (texts that share neither their x nor their y with another). A text keeps
// its middle: a column of labels stays on the rows of their middle pixel row
// and may move sideways, a row of labels stays centred under its middle and
// may move to another row of its height, a title may do both, but none past
// a dot. It goes where it hides no dot and keeps a blank to every other text
// on its row; where there is no such place it is left out.
struct TextFit {
  bool rowEnds;     // both ends of every row of labels were placed
  bool columnEnds;  // and of every column of labels
};
TextFit placeTexts(CellPicture& picture, const std::vector<PlacedText>& texts);

// Where the rows and columns of labels lie on the screen, each -1 where
// there is none: the top of the lowest row of labels, and of the leftmost
// column of labels its right edge and its longest label's length.
struct LabelBands {
  int rowTop;
  int columnRight, columnLength;
};
LabelBands labelBands(const std::vector<PlacedText>& texts);

// The texts in the order placeTexts takes them: the ends of each row and
// column of labels, their other labels by halving, the titles.
enum class TextRole : std::uint8_t {
  RowLabel,     // shares its y with another: a row of labels
  ColumnLabel,  // shares its x with another: a column of labels
  Title,        // shares neither
};
struct RankedText {
  std::size_t index;  // into the screen's texts
  TextRole role;
};
std::vector<RankedText> textsByImportance(const std::vector<PlacedText>& texts);

// The rows of labels, then the columns, each in order along its axis.
struct LabelGroup {
  TextRole role;                     // RowLabel or ColumnLabel
  std::vector<std::size_t> members;  // into the screen's texts, at least two
};
std::vector<LabelGroup> labelGroups(const std::vector<PlacedText>& texts);

// The steps that keep a group of `size` labels evenly spaced with both its
// ends, every step-th from the first: the divisors of size - 1, smallest first.
std::vector<std::size_t> evenSteps(std::size_t size);

#endif
