// The texts drawn by outputText placed on the cells of a character-cell picture.
#ifndef VARNIX_DISPLAY_CELL_TEXTS_H
#define VARNIX_DISPLAY_CELL_TEXTS_H

#include <vector>

#include "display/cell_picture.h"
#include "graphics/screen.h"

// Places the texts on whole cells, most important first: the two ends of each
// row or column of labels, then their other labels by halving, then the
// titles (texts that share neither their x nor their y with another). A text keeps
// its middle: a column of labels stays on the rows of their middle pixel row
// and may move sideways, a row of labels stays centred under its middle and
// may move to another row of its height, a title may do both. It goes where
// it hides no dot and keeps a blank to every other text on its row; where
// there is no such place it is left out.
void placeTexts(CellPicture& picture, const std::vector<PlacedText>& texts);

#endif
