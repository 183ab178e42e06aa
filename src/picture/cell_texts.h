// The texts drawn by outputText placed on the cells of a character-cell picture.
#ifndef VARNIX_PICTURE_CELL_TEXTS_H
#define VARNIX_PICTURE_CELL_TEXTS_H

#include <vector>

#include "graphics/screen.h"
#include "picture/cell_picture.h"
#include "picture/label_placement.h"

// Places the texts on whole cells as placeLabels does. A text keeps its
// middle: a column of labels stays on the rows of their middle pixel row and
// may move sideways, a row of labels stays centred under its middle and may
// move to another row of its height, a title may do both, but none past a
// dot. It goes where it hides no dot and keeps a blank to every other text
// on its row; where there is no such place it is left out.
LabelFit placeCellTexts(CellPicture& picture, const std::vector<PlacedText>& texts);

// Where the rows and columns of labels lie on the screen, each -1 where
// there is none: the top of the lowest row of labels, and of the leftmost
// column of labels its right edge and its longest label's length.
struct LabelBands {
  int rowTop;
  int columnRight, columnLength;
};
LabelBands labelBands(const std::vector<PlacedText>& texts);

#endif
