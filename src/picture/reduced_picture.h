// The screen reduced to fewer pixels, for a smaller sixel picture or for the
// dots of a character-cell picture.
#ifndef VARNIX_PICTURE_REDUCED_PICTURE_H
#define VARNIX_PICTURE_REDUCED_PICTURE_H

#include <array>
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

// The screen reduced to `width` x `height` (each taken as 1 to the screen's
// size) without its texts, which are then drawn on it at their own size,
// every pixel of their glyphs as on the screen, each with two blank pixels
// to any other ink or left out. Where every text keeps clear so, the whole
// screen is reduced evenly and each text is centred where the reduction puts
// the middle of its box. Otherwise the texts keep their distances to the
// drawing (the frame, the ticks and the data) pixel for pixel, the margins
// around it as wide as they need, and the drawing is reduced into the rest;
// the titles give way where they would leave it less than half the picture
// either way. A row or column of labels keeps both its ends and of the
// others every k-th, the smallest k that keeps them clear; it moves as one,
// away from the picture's middle, by as little as clears it. At the
// screen's own size it is the screen.
IndexedPicture reduceKeepingTexts(const GraphicsScreen& screen, int width, int height);

// The picture with every pixel a `factor` x `factor` block.
IndexedPicture enlargePicture(const IndexedPicture& picture, int factor);

// The same with the screen shared out along each axis as given; the pixels
// of colour `leftOut` count as not drawn.
IndexedPicture reducePicture(const GraphicsScreen& screen, const PictureAxis& across,
                             const PictureAxis& down, bool withText, int leftOut = -1);

// The colour most pixels of a block have, by their counts per colour index
// (of the colours whose bits `seen` sets, where the caller knows that the
// others count none): colour 0 (nothing drawn) counts only where no other
// colour is; ties go to the higher index.
std::uint8_t majorityColour(const std::array<int, 16>& count, std::uint16_t seen = 0xFFFF);

#endif
