#include "display/kitty_graphics.h"

#include <algorithm>
#include <cstdint>

#include "base/platform.h"
#include "escapes/sequences.h"

#if !VARNIX_INT128
#error "the picture's sizes need 128-bit integers"
#endif

namespace {

constexpr int assumedCellWidth = 1, assumedCellHeight = 2;  // when the pixels are not told

// Products of two cell counts, a pixel count and a picture's side: up to
// 2^16 x 2^16 x 2^26 x 2^31.
using Product = Int128;

Product roundedQuotient(Product numerator, Product denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

int atLeastOne(int size) {
  return size > 1 ? size : 1;
}

}  // namespace

bool isKittyReply(std::string_view answer, bool& ok) {
  ok = false;
  if (answer.empty() || answer.front() != 'G') return false;
  std::size_t semicolon = answer.find(';');
  if (semicolon == std::string_view::npos) return false;
  std::string_view keys = answer.substr(1, semicolon - 1);
  bool ours = false;
  for (std::size_t start = 0;;) {
    std::size_t comma = keys.find(',', start);
    std::string_view key =
        keys.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (key.substr(0, 2) == "i=" && key.substr(2) == sequence::kittyImageId) ours = true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  ok = ours && answer.substr(semicolon + 1) == "OK";
  return ours;
}

CellPlacement fitPictureInCells(const TerminalDisplay& display, int width, int height) {
  const TerminalDisplay window = saneWindow(display);
  const Product w = atLeastOne(width), h = atLeastOne(height);
  const Product columns = window.columns;
  const Product rows = window.rows > 1 ? window.rows - 1 : 1;
  // A cell's width and height over a common denominator (columns x rows).
  Product cellWidth = assumedCellWidth, cellHeight = assumedCellHeight;
  if (window.pixelWidth > 0) {
    cellWidth = Product{window.pixelWidth} * window.rows;
    cellHeight = Product{window.pixelHeight} * window.columns;
  }
  // The picture is width / height as wide as high; which side of the room binds?
  if (columns * cellWidth * h <= rows * cellHeight * w) {
    Product r = roundedQuotient(columns * cellWidth * h, cellHeight * w);
    return {static_cast<int>(columns), static_cast<int>(std::clamp<Product>(r, 1, rows))};
  }
  Product c = roundedQuotient(rows * cellHeight * w, cellWidth * h);
  return {static_cast<int>(std::clamp<Product>(c, 1, columns)), static_cast<int>(rows)};
}

KittyPicture fitKittyPicture(const TerminalDisplay& display, int width, int height) {
  const TerminalDisplay window = saneWindow(display);
  if (window.pixelWidth <= 0)
    return {
        {atLeastOne(width), atLeastOne(height)}, fitPictureInCells(window, width, height), true};
  const PictureSize size = fitPlacedPicture(window, width, height);
  // The cells under it, counted whole; at most 2^26 pixels times 2^16 cells.
  auto covered = [](int pixels, int cells, int windowPixels) {
    return (std::int64_t{pixels} * cells + windowPixels - 1) / windowPixels;
  };
  const int rows = window.rows > 1 ? window.rows - 1 : 1;
  return {size,
          {static_cast<int>(std::clamp<std::int64_t>(
               covered(size.width, window.columns, window.pixelWidth), 1, window.columns)),
           static_cast<int>(std::clamp<std::int64_t>(
               covered(size.height, window.rows, window.pixelHeight), 1, rows))},
          false};
}
