#include "display/reduced_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

int floorDivide(std::int64_t a, std::int64_t b) {
  return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
}

// The share's picture pixel that shows pixel p of its `span` screen pixels,
// spread evenly over `pixels`: the last d with floor(d·span/pixels) <= p.
int evenPixelOf(std::int64_t p, int pixels, int span) {
  return -floorDivide(-(p + 1) * pixels, span) - 1;
}

}  // namespace

PictureAxis evenAxis(int span, int pixels) {
  pixels = std::max(pixels, 1);
  return {span, pixels, span, pixels};
}

PictureAxis splitAxis(int span, int pixels, int split, int firstPixels) {
  if (pixels < 2 || span < 2) return evenAxis(span, pixels);
  return {span, pixels, std::clamp(split, 1, span - 1), std::clamp(firstPixels, 1, pixels - 1)};
}

int axisStart(const PictureAxis& a, int index) {
  if (index < a.firstPixels || a.firstPixels == a.pixels) return static_cast<int>(std::int64_t{index} * a.split / a.firstPixels);
  return a.split + static_cast<int>(std::int64_t{index - a.firstPixels} * (a.span - a.split) /
                                    (a.pixels - a.firstPixels));
}

int axisPixelOf(const PictureAxis& a, int p) {
  if (p < a.split || a.firstPixels == a.pixels) return evenPixelOf(p, a.firstPixels, a.split);
  return a.firstPixels + evenPixelOf(p - a.split, a.pixels - a.firstPixels, a.span - a.split);
}

IndexedPicture reducePicture(const GraphicsScreen& screen, int width, int height, bool withText) {
  return reducePicture(screen, evenAxis(screenWidth, std::clamp(width, 1, screenWidth)),
                       evenAxis(screenHeight, std::clamp(height, 1, screenHeight)), withText);
}

IndexedPicture reducePicture(const GraphicsScreen& screen, const PictureAxis& across,
                             const PictureAxis& down, bool withText) {
  const int width = across.pixels, height = down.pixels;
  IndexedPicture picture{width, height, {}};
  picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int row = 0; row < height; ++row) {
    int top = axisStart(down, row);
    int bottom = axisStart(down, row + 1);
    for (int column = 0; column < width; ++column) {
      int left = axisStart(across, column);
      int right = axisStart(across, column + 1);
      std::array<int, 16> count{};
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
          auto index = static_cast<std::size_t>(y * screenWidth + x);
          if (withText || !screen.textPixels[index]) ++count[screen.pixels[index]];
        }
      int best = 0, bestCount = 0;  // the most frequent drawn colour; ties to the higher index
      for (int c = 1; c < 16; ++c) {
        int n = count[static_cast<std::size_t>(c)];
        if (n > 0 && n >= bestCount) {
          best = c;
          bestCount = n;
        }
      }
      picture.pixels[static_cast<std::size_t>(row * width + column)] =
          static_cast<std::uint8_t>(best);
    }
  }
  return picture;
}
