#include "picture/reduced_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/integer_division.h"
#include "picture/text_order.h"

namespace {

// The share's picture pixel that shows pixel p of its `span` screen pixels,
// spread evenly over `pixels`: the last d with floor(d·span/pixels) <= p.
int evenPixelOf(std::int64_t p, int pixels, int span) {
  return static_cast<int>(-floorDivide(-(p + 1) * pixels, span) - 1);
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
  if (index < a.firstPixels || a.firstPixels == a.pixels)
    return static_cast<int>(std::int64_t{index} * a.split / a.firstPixels);
  return a.split + static_cast<int>(std::int64_t{index - a.firstPixels} * (a.span - a.split) /
                                    (a.pixels - a.firstPixels));
}

int axisPixelOf(const PictureAxis& a, int p) {
  if (p < a.split || a.firstPixels == a.pixels) return evenPixelOf(p, a.firstPixels, a.split);
  return a.firstPixels + evenPixelOf(p - a.split, a.pixels - a.firstPixels, a.span - a.split);
}

std::uint8_t majorityColour(const std::array<int, 16>& count) {
  int best = 0, bestCount = 0;
  for (int c = 1; c < 16; ++c) {
    int n = count[static_cast<std::size_t>(c)];
    if (n > 0 && n >= bestCount) {
      best = c;
      bestCount = n;
    }
  }
  return static_cast<std::uint8_t>(best);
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
      picture.pixels[static_cast<std::size_t>(row * width + column)] = majorityColour(count);
    }
  }
  return picture;
}

namespace {

struct Box {
  int left, top, right, bottom;  // right and bottom excluded
};

// The pixels of the screen that a text set, within its box: its ink.
Box inkOf(const GraphicsScreen& screen, const PlacedText& text) {
  Box ink{screenWidth, screenHeight, -1, -1};
  for (int y = std::max<int>(text.y, 0); y < std::min(text.y + text.height, screenHeight); ++y)
    for (int x = std::max<int>(text.x, 0); x < std::min(text.x + text.width, screenWidth); ++x) {
      if (!screen.textPixels[static_cast<std::size_t>(y * screenWidth + x)]) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
             std::max(ink.bottom, y + 1)};
    }
  return ink;
}

// Where the reduction puts the start of a span of `length` screen pixels from
// `start` so that its middle stays in place: floor(middle·reduced/span - length/2).
int keptMiddle(int start, int length, int reduced, int span) {
  std::int64_t twice = (std::int64_t{2} * start + length) * reduced - std::int64_t{length} * span;
  return static_cast<int>(floorDivide(twice, std::int64_t{2} * span));
}

}  // namespace

IndexedPicture reduceKeepingTexts(const GraphicsScreen& screen, int width, int height) {
  width = std::clamp(width, 1, screenWidth);
  height = std::clamp(height, 1, screenHeight);
  if (width == screenWidth && height == screenHeight)
    return reducePicture(screen, width, height, true);
  IndexedPicture picture = reducePicture(screen, width, height, false);
  std::vector<bool> inked(picture.pixels.size(), false);  // the glyph pixels drawn so far
  auto inkedNear = [&](int x, int y) {  // within a pixel of (x, y)
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
      for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
        if (inked[static_cast<std::size_t>(ny * width + nx)]) return true;
    return false;
  };
  // Whether the text's glyphs, moved by (dx, dy), lie whole in the picture
  // and clear of those drawn so far.
  auto fits = [&](const Box& ink, int dx, int dy) {
    if (ink.left + dx < 0 || ink.top + dy < 0 || ink.right + dx > width ||
        ink.bottom + dy > height)
      return false;
    for (int y = ink.top; y < ink.bottom; ++y)
      for (int x = ink.left; x < ink.right; ++x)
        if (screen.textPixels[static_cast<std::size_t>(y * screenWidth + x)] &&
            inkedNear(x + dx, y + dy))
          return false;
    return true;
  };
  for (const RankedText& ranked : textsByImportance(screen.texts)) {
    const PlacedText& text = screen.texts[ranked.index];
    Box ink = inkOf(screen, text);
    if (ink.right < 0) continue;  // nothing of it on the screen
    int dx = keptMiddle(text.x, text.width, width, screenWidth) - text.x;
    int dy = keptMiddle(text.y, text.height, height, screenHeight) - text.y;
    // Where it would touch another, it moves away from the picture's middle,
    // by as little as clears it: a label of a column sideways, of a row up or
    // down, a title along the axis it lies farther out on.
    const int fromMiddleX = 2 * text.x + text.width - screenWidth;
    const int fromMiddleY = 2 * text.y + text.height - screenHeight;
    const bool across =
        ranked.role == TextRole::ColumnLabel ||
        (ranked.role == TextRole::Title &&
         std::abs(fromMiddleX) * screenHeight >= std::abs(fromMiddleY) * screenWidth);
    const int step = across ? (fromMiddleX < 0 ? -1 : 1) : (fromMiddleY < 0 ? -1 : 1);
    const int most = across ? text.width : text.height;
    int moved = 0;
    while (moved <= most &&
           !fits(ink, dx + (across ? moved * step : 0), dy + (across ? 0 : moved * step)))
      ++moved;
    if (moved > most) continue;  // left out
    if (across)
      dx += moved * step;
    else
      dy += moved * step;
    for (int y = ink.top; y < ink.bottom; ++y)
      for (int x = ink.left; x < ink.right; ++x) {
        auto index = static_cast<std::size_t>(y * screenWidth + x);
        if (!screen.textPixels[index]) continue;
        auto at = static_cast<std::size_t>((y + dy) * width + x + dx);
        picture.pixels[at] = screen.pixels[index];
        inked[at] = true;
      }
  }
  return picture;
}

IndexedPicture enlargePicture(const IndexedPicture& picture, int factor) {
  factor = std::max(factor, 1);
  IndexedPicture large{picture.width * factor, picture.height * factor, {}};
  large.pixels.resize(static_cast<std::size_t>(large.width) * static_cast<std::size_t>(large.height));
  for (int y = 0; y < large.height; ++y)
    for (int x = 0; x < large.width; ++x)
      large.pixels[static_cast<std::size_t>(y * large.width + x)] =
          picture.pixels[static_cast<std::size_t>((y / factor) * picture.width + x / factor)];
  return large;
}
