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

// The border a terminal may count in its pixels on either side of its cells.
constexpr std::int64_t mostBorder = 2;

bool saneCell(int pixels) {
  return pixels > 0 && pixels <= mostPixelsPerCell;
}

// Whether `cells` cells of `cell` pixels fill `pixels` as a window's do: all
// of them but a border and less than a cell left after the last. A cell
// told rounded to whole pixels from a fraction does not.
bool fillsThePixels(std::int64_t cell, std::int64_t cells, std::int64_t pixels) {
  return cell * cells <= pixels && pixels < cell * (cells + 1) + 2 * mostBorder;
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
  // At most mostCells x mostPixelsPerCell pixels: no more than 2^26 each way.
  const std::int64_t cellsWide = std::int64_t{window.cellWidth} * window.columns;
  const std::int64_t cellsHigh = std::int64_t{window.cellHeight} * window.rows;
  if (!saneCell(window.cellWidth) || !saneCell(window.cellHeight) ||
      (window.pixelWidth > 0 &&
       (!fillsThePixels(window.cellWidth, window.columns, window.pixelWidth) ||
        !fillsThePixels(window.cellHeight, window.rows, window.pixelHeight)))) {
    window.cellWidth = 0;
    window.cellHeight = 0;
  } else if (window.pixelWidth <= 0) {
    window.pixelWidth = static_cast<int>(cellsWide);
    window.pixelHeight = static_cast<int>(cellsHigh);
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
// that fits, otherwise reduced with its proportions kept; 0 x 0 below a
// tenth either way.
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
  if (fitWidth < tenthOf(width) || fitHeight < tenthOf(height)) return {0, 0};
  return {narrowed(fitWidth, 1, width), narrowed(fitHeight, 1, height)};
}

// The least a cell may be high (or wide) where `pixels` hold `cells` of them
// with less than a cell left after the last: pixels / (cells + 1) < cell <=
// pixels / cells.
std::int64_t leastCell(std::int64_t pixels, std::int64_t cells) {
  return std::min(pixels / cells, pixels / (cells + 1) + 1);
}

// Whether `area` pixels told as the largest sixel picture cover the
// window's `pixels`, to within a pixel of rounding.
bool coversWindow(std::int64_t area, std::int64_t pixels) {
  return area > 0 && area >= pixels - 1;
}

// Whether they are the window's pixels less a border of at least a pixel a
// side: smaller than the window by less than a cell of `cells`.
bool isInnerArea(std::int64_t area, std::int64_t pixels, std::int64_t cells) {
  return area > 0 && area <= pixels - 2 && (pixels - area) * cells < pixels;
}

// A cell's height as `pixels` / `rows` pixels: a fraction where the pixels
// are shared evenly among the rows.
struct CellHeight {
  std::int64_t pixels, rows;
};

// The height of the window's cells as the terminal tells it; otherwise, where
// its pixels are not its rows' alone, the least it may be: within the
// largest sixel picture told (`sixel`) where that is the window less its
// border, or within the pixels less a border of up to mostBorder where the
// rows do not divide them evenly. An even share of the pixels where they
// do, or where the largest sixel picture covers the window: its pixels are
// then all its cells', which may be a fraction of a pixel high (and the
// picture's size told may be rounded up or down from it).
CellHeight cellHeightOf(const TerminalDisplay& window, bool sixel) {
  const std::int64_t rows = window.rows, pixels = window.pixelHeight;
  if (window.cellHeight > 0) return {window.cellHeight, 1};
  if (sixel && coversWindow(window.sixelMaxHeight, pixels)) return {pixels, rows};
  if (sixel && isInnerArea(window.sixelMaxHeight, pixels, rows))
    return {leastCell(window.sixelMaxHeight, rows), 1};
  if (pixels % rows != 0)
    return {leastCell(std::max<std::int64_t>(pixels - 2 * mostBorder, 0), rows), 1};
  return {pixels, rows};
}

// The window's pixels under the rows above the last, which stays free for the
// cursor: whole pixels of a cell height that may not be whole. Products of
// up to 2^26 pixels and 2^16 rows: 64-bit arithmetic.
std::int64_t heightAboveLastRow(const TerminalDisplay& window, bool sixel) {
  const CellHeight cell = cellHeightOf(window, sixel);
  return cell.pixels * (window.rows - 1) / cell.rows;
}

// The window's pixels across its cells: all of them, those of the cells
// where the size of a cell is told, or those the largest sixel picture told
// (`sixel`) takes where that is the window less its border.
std::int64_t widthOfCells(const TerminalDisplay& window, bool sixel) {
  if (window.cellWidth > 0) return std::int64_t{window.cellWidth} * window.columns;
  if (sixel && isInnerArea(window.sixelMaxWidth, window.pixelWidth, window.columns))
    return window.sixelMaxWidth;
  return window.pixelWidth;
}

}  // namespace

PictureSize fitPicture(const TerminalDisplay& display, int width, int height) {
  width = width > 1 ? width : 1;
  height = height > 1 ? height : 1;
  const TerminalDisplay window = saneWindow(display);
  if (window.pixelWidth <= 0) return {width, height};
  // The terminal counts the last band of six sixel rows whole.
  const std::int64_t roomHeight = heightAboveLastRow(window, true) / sixelBand * sixelBand;
  std::int64_t mostFactor = maxEnlargement;
  if (window.sixelMaxWidth > 0 && window.sixelMaxHeight > 0)
    mostFactor = std::min(std::int64_t{window.sixelMaxWidth} / width,
                          std::int64_t{window.sixelMaxHeight} / height);
  return fitInRoom(widthOfCells(window, true), roomHeight, width, height, mostFactor);
}

PictureSize fitPlacedPicture(const TerminalDisplay& display, int width, int height) {
  width = width > 1 ? width : 1;
  height = height > 1 ? height : 1;
  const TerminalDisplay window = saneWindow(display);
  if (window.pixelWidth <= 0) return {width, height};
  return fitInRoom(widthOfCells(window, false), heightAboveLastRow(window, false), width, height,
                   maxEnlargement);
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
  if (size.width <= 0) return {size, {0, 0}, false};  // none worth showing
  // The cells under it, counted whole, of `cells` in `windowPixels`; at most
  // 2^26 pixels times 2^16 cells.
  auto covered = [](int pixels, std::int64_t cells, std::int64_t windowPixels) {
    return (std::int64_t{pixels} * cells + windowPixels - 1) / windowPixels;
  };
  const int rows = window.rows > 1 ? window.rows - 1 : 1;
  const CellHeight cell = cellHeightOf(window, false);
  return {
      size,
      {static_cast<int>(std::clamp<std::int64_t>(
           covered(size.width, window.columns, widthOfCells(window, false)), 1, window.columns)),
       static_cast<int>(
           std::clamp<std::int64_t>(covered(size.height, cell.rows, cell.pixels), 1, rows))},
      false};
}
