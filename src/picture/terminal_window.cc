#include "picture/terminal_window.h"

#include <algorithm>

#include "base/platform.h"

#if !VARNIX_INT128
#error "the picture's sizes need 128-bit integers"
#endif

namespace {

// The sixel rows the terminal draws as one band, counted whole at the bottom.
constexpr std::int64_t sixelBand = 6;

// The largest whole factor a picture is enlarged by: 2560 x 1920 pixels for
// the screen, more than the largest common window.
constexpr std::int64_t maxEnlargement = 4;

// `value` within [least, most], as an int.
int narrowed(std::int64_t value, int least, int most) {
  return static_cast<int>(std::clamp<std::int64_t>(value, least, most));
}

// Whether `pixels` are told (more than 0) and give no cell of `cells` more
// than a cell can have. A picture too small to show is fitted to its least
// size instead.
bool saneSide(std::int64_t pixels, std::int64_t cells) {
  return pixels > 0 && pixels <= cells * mostPixelsPerCell;
}

int cellsWithin(int cells) {
  return cells < 1 ? 1 : cells > mostCells ? mostCells : cells;
}

}  // namespace

TerminalDisplay saneWindow(const TerminalDisplay& display) {
  TerminalDisplay window = display;
  window.rows = cellsWithin(display.rows);
  window.columns = cellsWithin(display.columns);
  if (!saneSide(display.pixelWidth, window.columns) ||
      !saneSide(display.pixelHeight, window.rows)) {
    window.pixelWidth = 0;
    window.pixelHeight = 0;
  }
  return window;
}

TerminalDisplay keepCellSize(const TerminalDisplay& before, const TerminalDisplay& now) {
  TerminalDisplay window = saneWindow(now);
  const TerminalDisplay old = saneWindow(before);
  if (window.pixelWidth > 0 || old.pixelWidth <= 0) return window;
  // At most mostCells x mostPixelsPerCell pixels: no more than 2^26 each way.
  window.pixelWidth = static_cast<int>(std::int64_t{old.pixelWidth} * window.columns / old.columns);
  window.pixelHeight = static_cast<int>(std::int64_t{old.pixelHeight} * window.rows / old.rows);
  return saneWindow(window);
}

int tenthOf(int size) {
  return size / 10 > 1 ? size / 10 : 1;
}

namespace {

// The largest size of a `width` x `height` picture within `roomWidth` x
// `roomHeight` pixels: enlarged by a whole factor up to `mostFactor` where
// that fits, otherwise reduced with its proportions kept, but never below a
// tenth each way.
PictureSize fitInRoom(std::int64_t roomWidth, std::int64_t roomHeight, int width, int height,
                      std::int64_t mostFactor) {
  if (roomWidth >= width && roomHeight >= height) {
    std::int64_t factor = std::clamp<std::int64_t>(
        std::min({roomWidth / width, roomHeight / height, mostFactor}), 1, maxEnlargement);
    return {static_cast<int>(factor * width), static_cast<int>(factor * height)};
  }
  std::int64_t fitWidth = roomHeight * width / height, fitHeight = roomHeight;
  if (roomWidth * height <= roomHeight * width) {  // the width is the tighter limit
    fitWidth = roomWidth;
    fitHeight = roomWidth * height / width;
  }
  if (fitWidth < tenthOf(width) || fitHeight < tenthOf(height))
    return {tenthOf(width), tenthOf(height)};
  return {narrowed(fitWidth, 1, width), narrowed(fitHeight, 1, height)};
}

// The window's pixels under the rows above the last, which stays free for the
// cursor: whole pixels of a cell height that may not be whole. Products of
// up to 2^26 pixels and 2^16 rows: 64-bit arithmetic.
std::int64_t heightAboveLastRow(const TerminalDisplay& window) {
  return std::int64_t{window.pixelHeight} * (window.rows - 1) / window.rows;
}

}  // namespace

PictureSize fitPicture(const TerminalDisplay& display, int width, int height) {
  width = width > 1 ? width : 1;
  height = height > 1 ? height : 1;
  const TerminalDisplay window = saneWindow(display);
  if (window.pixelWidth <= 0) return {width, height};
  // The terminal counts the last band of six sixel rows whole.
  const std::int64_t roomHeight = heightAboveLastRow(window) / sixelBand * sixelBand;
  std::int64_t mostFactor = maxEnlargement;
  if (window.sixelMaxWidth > 0 && window.sixelMaxHeight > 0)
    mostFactor = std::min(std::int64_t{window.sixelMaxWidth} / width,
                          std::int64_t{window.sixelMaxHeight} / height);
  return fitInRoom(window.pixelWidth, roomHeight, width, height, mostFactor);
}

PictureSize fitPlacedPicture(const TerminalDisplay& display, int width, int height) {
  width = width > 1 ? width : 1;
  height = height > 1 ? height : 1;
  const TerminalDisplay window = saneWindow(display);
  if (window.pixelWidth <= 0) return {width, height};
  return fitInRoom(window.pixelWidth, heightAboveLastRow(window), width, height, maxEnlargement);
}

PictureSize fitCells(const TerminalDisplay& display, int columns, int rows) {
  const TerminalDisplay window = saneWindow(display);
  return {narrowed(window.columns, 0, columns), narrowed(std::int64_t{window.rows} - 1, 0, rows)};
}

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
