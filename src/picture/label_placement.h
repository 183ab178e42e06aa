// The one placement of the texts drawn by outputText, whatever they are drawn
// on: both ends of every row and column of labels first, then of each the
// labels between it can keep evenly spaced, every k-th, the smallest k that
// keeps them all clear, then the titles. A row or column of labels moves as
// one. A canvas (the reduced picture's pixels, the character cells) is a
// plain record with these free functions, found by argument-dependent lookup:
//
//   std::vector<LabelMove> groupMoves(const Canvas&, const LabelGroup&);
//   std::vector<LabelMove> titleMoves(const Canvas&, std::size_t text);
//   bool textClear(const Canvas&, std::size_t text, LabelMove);
//   void drawText(Canvas&, std::size_t text, LabelMove);
//
// The moves are those a text may make from where the canvas puts it, the
// first the best; textClear says whether the text so moved is clear of all
// else there (a text with nothing to show always is), drawText draws it
// there. A canvas is copied to try a group's texts and kept only when all of
// them are clear.
#ifndef VARNIX_PICTURE_LABEL_PLACEMENT_H
#define VARNIX_PICTURE_LABEL_PLACEMENT_H

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "graphics/screen.h"
#include "picture/text_order.h"

enum class LabelMode : std::uint8_t {
  Unmoved,     // every text where the canvas puts it, or the placement fails at the first
  Moved,       // each text moved as the canvas allows where it is not clear, the titles too
  LabelsOnly,  // the same without the titles
};

// A move in the canvas's units: pixels, or columns and rows.
struct LabelMove {
  int x, y;
};

struct LabelFit {
  bool rowEnds;     // both ends of every row of labels were placed
  bool columnEnds;  // and of every column of labels
  bool every;       // and every other text the mode places
  bool ends() const { return rowEnds && columnEnds; }
};

namespace label_placement {

// Draws the texts `at` with `move` where each of them is clear of the
// others and of the canvas; false, with the canvas as it was, where one is
// not. The canvas is copied only when the first is clear.
template <class Canvas, class Indices>
bool putTogether(Canvas& canvas, const Indices& at, LabelMove move) {
  auto first = std::begin(at);
  const auto end = std::end(at);
  if (first == end) return true;
  if (!textClear(canvas, *first, move)) return false;
  if (std::next(first) == end) {
    drawText(canvas, *first, move);
    return true;
  }
  Canvas tried = canvas;
  drawText(tried, *first, move);
  for (auto i = std::next(first); i != end; ++i) {
    if (!textClear(tried, *i, move)) return false;
    drawText(tried, *i, move);
  }
  canvas = std::move(tried);
  return true;
}

// Every step-th label of the group between its ends, moved as its ends were.
template <class Canvas>
bool putEveryStep(Canvas& canvas, const std::vector<std::size_t>& members, std::size_t step,
                  LabelMove move) {
  std::vector<std::size_t> inner;
  for (std::size_t j = step; j + 1 < members.size(); j += step) inner.push_back(members[j]);
  return putTogether(canvas, inner, move);
}

}  // namespace label_placement

template <class Canvas>
LabelFit placeLabels(Canvas& canvas, const std::vector<PlacedText>& texts, LabelMode mode) {
  using namespace label_placement;
  const std::vector<LabelMove> unmoved{{0, 0}};
  const std::vector<LabelGroup> groups = labelGroups(texts);
  LabelFit fit{true, true, true};
  // Each group's ends, the pair at the first move that clears both.
  std::vector<std::optional<LabelMove>> moved(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::vector<std::size_t>& members = groups[g].members;
    const std::size_t ends[] = {members.front(), members.back()};
    for (const LabelMove& move :
         mode == LabelMode::Unmoved ? unmoved : groupMoves(canvas, groups[g]))
      if (putTogether(canvas, ends, move)) {
        moved[g] = move;
        break;
      }
    if (moved[g]) continue;
    (groups[g].role == TextRole::RowLabel ? fit.rowEnds : fit.columnEnds) = false;
    fit.every = false;
    if (mode == LabelMode::Unmoved) return fit;
  }
  // Then of each the labels between, every step-th, the smallest step whose
  // labels all are clear, so that those kept are evenly spaced.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (!moved[g]) continue;
    for (std::size_t step : evenSteps(groups[g].members.size())) {
      if (putEveryStep(canvas, groups[g].members, step, *moved[g])) break;
      fit.every = false;
      if (mode == LabelMode::Unmoved) return fit;
    }
  }
  if (mode == LabelMode::LabelsOnly) return fit;
  const std::vector<TextRole> roles = textRoles(texts);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (roles[i] != TextRole::Title) continue;
    bool placed = false;
    for (const LabelMove& move : mode == LabelMode::Unmoved ? unmoved : titleMoves(canvas, i))
      if ((placed = textClear(canvas, i, move))) {
        drawText(canvas, i, move);
        break;
      }
    if (placed) continue;
    fit.every = false;
    if (mode == LabelMode::Unmoved) return fit;
  }
  return fit;
}

#endif
