#include "display/terminal_window.h"

#include <algorithm>

namespace {

// The sixel rows the terminal draws as one band, counted whole at the bottom.
constexpr std::int64_t sixelBand = 6;

// A tenth of a size, but at least 1.
int tenthOf(int size) {
  return size / 10 > 1 ? size / 10 : 1;
}

// `value` within [least, most], as an int.
int narrowed(std::int64_t value, int least, int most) {
  return static_cast<int>(std::clamp<std::int64_t>(value, least, most));
}

}  // namespace

PictureSize fitPicture(const TerminalDisplay& display, int width, int height) {
  if (display.pixelWidth <= 0 || display.pixelHeight <= 0 || display.rows <= 0)
    return {width, height};
  // One text row stays free for the cursor, which goes below the picture, and
  // the terminal counts the last band of six sixel rows whole. The window's
  // sizes may be anything a terminal says: 64-bit arithmetic.
  const std::int64_t roomWidth = display.pixelWidth;
  const std::int64_t roomHeight =
      (std::int64_t{display.pixelHeight} - display.pixelHeight / display.rows) / sixelBand * sixelBand;
  if (roomWidth >= width && roomHeight >= height) return {width, height};
  std::int64_t fitWidth = roomHeight * width / height, fitHeight = roomHeight;
  if (roomWidth * height <= roomHeight * width) {  // the width is the tighter limit
    fitWidth = roomWidth;
    fitHeight = roomWidth * height / width;
  }
  if (fitWidth < tenthOf(width) || fitHeight < tenthOf(height))
    return {tenthOf(width), tenthOf(height)};
  return {narrowed(fitWidth, 1, width), narrowed(fitHeight, 1, height)};
}

PictureSize fitCells(const TerminalDisplay& display, int columns, int rows) {
  return {narrowed(display.columns, tenthOf(columns), columns),
          narrowed(std::int64_t{display.rows} - 1, tenthOf(rows), rows)};
}
