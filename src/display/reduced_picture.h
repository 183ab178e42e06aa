// The screen reduced to fewer pixels, for a smaller sixel picture or for the
// dots of a character-cell picture.
#ifndef VARNIX_DISPLAY_REDUCED_PICTURE_H
#define VARNIX_DISPLAY_REDUCED_PICTURE_H

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/screen.h"

struct IndexedPicture {
  int width, height;
  std::vector<std::uint8_t> pixels;  // colour indices, row by row
};

// Each pixel of the `width` x `height` picture (each taken as 1 to the
// screen's size) covers a block of screen pixels and takes the colour that most of the
// block's drawn pixels have, so that a one-pixel line is never lost; colour 0
// when nothing is drawn there. Without `withText` the pixels of texts count
// as not drawn.
IndexedPicture reducePicture(const GraphicsScreen& screen, int width, int height, bool withText);

// The colour most pixels of a block have, by their counts per colour index:
// colour 0 (nothing drawn) counts only where no other colour is; ties go to
// the higher index.
std::uint8_t majorityColour(const std::array<int, 16>& count);

#endif
