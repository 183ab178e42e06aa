// The order in which a reduced or character-cell picture places the texts
// drawn by outputText: the ends of each row and column of labels, their
// other labels by halving, then the titles.
#ifndef VARNIX_PICTURE_TEXT_ORDER_H
#define VARNIX_PICTURE_TEXT_ORDER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/screen.h"

enum class TextRole : std::uint8_t {
  RowLabel,     // shares its y with another: a row of labels (the generation axis)
  ColumnLabel,  // shares its x with another: a column of labels (the frequency axis)
  Title,        // shares neither
};

struct RankedText {
  std::size_t index;  // into the screen's texts
  TextRole role;
  bool end;  // an end of its row or column of labels
};

// Every text once, most important first.
std::vector<RankedText> textsByImportance(const std::vector<PlacedText>& texts);

#endif
