// The screen reduced to fewer pixels, for a smaller sixel picture or for the
// dots of a character-cell picture.
#ifndef VARNIX_DISPLAY_REDUCED_PICTURE_H
#define VARNIX_DISPLAY_REDUCED_PICTURE_H

#include <cstdint>
#include <vector>

#include "graphics/screen.h"

struct IndexedPicture {
  int width, height;
  std::vector<std::uint8_t> pixels;  // colour indices, row by row
};

// How the screen's pixels along one axis are shared out among a picture's
// pixels: those before `split` evenly over the first `firstPixels`, the rest
// evenly over the others. Picture pixel d of an even share of `span` screen
// pixels among n covers screen pixels floor(d·span/n) up to floor((d + 1)·span/n).
struct PictureAxis {
  int span;         // screen pixels along the axis
  int pixels;       // picture pixels along it, at least 1
  int split;        // the screen pixel where the second share begins
  int firstPixels;  // picture pixels of the first share; all of them for one share
};

// One even share: the whole screen over `pixels`.
PictureAxis evenAxis(int span, int pixels);

// Screen pixels [0, split) over `firstPixels`, [split, span) over the rest;
// each share keeps at least one picture pixel and one screen pixel.
PictureAxis splitAxis(int span, int pixels, int split, int firstPixels);

// The first screen pixel of picture pixel `index` (0 to `pixels`; `pixels`
// gives the span).
int axisStart(const PictureAxis& axis, int index);

// The picture pixel that shows screen pixel `p`; outside the screen it
// counts on as the nearest share would.
int axisPixelOf(const PictureAxis& axis, int p);

// Each pixel of the `width` x `height` picture (each taken as 1 to the
// screen's size) covers a block of screen pixels and takes the colour that most of the
// block's drawn pixels have, so that a one-pixel line is never lost; colour 0
// when nothing is drawn there. Without `withText` the pixels of texts count
// as not drawn.
IndexedPicture reducePicture(const GraphicsScreen& screen, int width, int height, bool withText);

// The same with the screen shared out along each axis as given.
IndexedPicture reducePicture(const GraphicsScreen& screen, const PictureAxis& across,
                             const PictureAxis& down, bool withText);

#endif
