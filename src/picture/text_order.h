// The texts drawn by outputText as a reduced or character-cell picture
// places them: the rows and columns of labels, of which a picture keeps the
// ends and every k-th label between, and the titles, which share neither
// their x nor their y with another text.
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

// The rows of labels, then the columns, each in order along its axis.
struct LabelGroup {
  TextRole role;                     // RowLabel or ColumnLabel
  std::vector<std::size_t> members;  // into the screen's texts, at least two
};
std::vector<LabelGroup> labelGroups(const std::vector<PlacedText>& texts);

// The role of every text, by its index.
std::vector<TextRole> textRoles(const std::vector<PlacedText>& texts);

// The steps that keep a group of `size` labels evenly spaced with both its
// ends, every step-th from the first: the divisors of size - 1, smallest first.
std::vector<std::size_t> evenSteps(std::size_t size);

#endif
