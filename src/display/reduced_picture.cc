/*
 * Shrinks the screen by counting, for each output pixel, the colours in its block of screen pixels
 * and letting majorityColour pick one.
 */
#include "display/reduced_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// The screen pixel where block `index` of `blocks` begins along `span` pixels.
int blockStart(int index, int blocks, int span) {
  // A block ends where the next begins, so none overlap or leave gaps: 10 pixels in 4 blocks begin
  // at 0, 2, 5 and 7, and index 4 gives the end, 10.
  return static_cast<int>(std::int64_t{index} * span / blocks);
}

}  // namespace

std::uint8_t majorityColour(const std::array<int, 16>& count) {
  int best = 0, bestCount = 0;
  for (int c = 1; c < 16; ++c) {
    int n = count[static_cast<std::size_t>(c)];
    // Without n > 0 an empty block would pass 0 >= 0 each time and come out as colour 15.
    if (n > 0 && n >= bestCount) {
      best = c;
      bestCount = n;
    }
  }
  return static_cast<std::uint8_t>(best);
}

IndexedPicture reducePicture(const GraphicsScreen& screen, int width, int height, bool withText) {
  // With no more blocks than screen pixels, every block holds at least one pixel.
  width = std::clamp(width, 1, screenWidth);
  height = std::clamp(height, 1, screenHeight);
  IndexedPicture picture{width, height, {}};
  picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int row = 0; row < height; ++row) {
    int top = blockStart(row, height, screenHeight);
    int bottom = blockStart(row + 1, height, screenHeight);
    for (int column = 0; column < width; ++column) {
      int left = blockStart(column, width, screenWidth);
      int right = blockStart(column + 1, width, screenWidth);
      std::array<int, 16> count{};
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
          auto index = static_cast<std::size_t>(y * screenWidth + x);
          if (withText || !screen.textPixels[index]) ++count[screen.pixels[index]];
        }
      picture.pixels[static_cast<std::size_t>(row * width + column)] = majorityColour(count);
    }
  }
  return picture;
}
