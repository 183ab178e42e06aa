// The plot's titles and labels found in a picture by their glyphs alone,
// wherever the picture puts them, and how clear of other ink they are.
#ifndef VARNIX_TESTS_SUPPORT_LABEL_INK_H
#define VARNIX_TESTS_SUPPORT_LABEL_INK_H

#include <cstddef>
#include <vector>

// A picture as colour indices, row by row; 0 is blank.
struct PictureView {
  int width, height;
  std::vector<int> pixels;
};

// Blank pixels a label's ink keeps from any other ink.
inline constexpr int labelClearance = 2;

struct ShownLabel {
  bool found = false;
  int x = 0, y = 0;            // the corner of its box in the picture
  int crowded = 0;             // pixels of other ink nearer its ink than labelClearance
  int crowdX = 0, crowdY = 0;  // the first of them
};

// Each of plotLabels (support/graphics_scene.h), in its order: where the
// picture shows its glyphs in the repository's font, each pixel of them in
// the frame colour 9. Longer texts are looked for first and their pixels
// taken, so that "0" is not found inside "10"; a text shown twice is a test
// failure. Empty when the font file is not found.
std::vector<ShownLabel> findPlotLabels(const PictureView& picture);

// The labels shown of the generation axis and of the frequency axis are
// every k-th from the first, k a divisor of its intervals, with the last:
// evenly spaced with both ends. Test failures otherwise.
void expectEvenlySpacedAxes(const std::vector<ShownLabel>& shown);

#endif
