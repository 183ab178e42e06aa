// The texts drawn by outputText placed on the cells of a character-cell picture.
#ifndef VARNIX_PICTURE_CELL_TEXTS_H
#define VARNIX_PICTURE_CELL_TEXTS_H

#include <vector>

#include "graphics/screen.h"
#include "picture/cell_picture.h"
#include "picture/text_order.h"

// Places the texts on whole cells in `order` (textsByImportance of them):
// the two ends of each row or column of labels, then of their other labels
// every k-th, the smallest k for which all of those find a place, so that the
// labels kept are evenly spaced; then the titles (texts that share neither
// their x nor their y with another). A text keeps its middle: a column of labels stays on the rows of
// their middle pixel row and may move sideways, a row of labels stays
// centred under its middle and may move to another row of its height, a
// title may do both, but none past a dot. It goes where it hides no dot and
// keeps a blank to every other text on its row; where there is no such place
// it is left out.
struct TextFit {
  bool rowEnds;     // both ends of every row of labels were placed
  bool columnEnds;  // and of every column of labels
};
TextFit placeTexts(CellPicture& picture, const std::vector<PlacedText>& texts,
                   const std::vector<RankedText>& order);

// Where the rows and columns of labels lie on the screen, each -1 where
// there is none: the top of the lowest row of labels, and of the leftmost
// column of labels its right edge and its longest label's length.
struct LabelBands {
  int rowTop;
  int columnRight, columnLength;
};
LabelBands labelBands(const std::vector<PlacedText>& texts, const std::vector<RankedText>& order);

#endif
