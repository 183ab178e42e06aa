#include "plot/window_fit.h"

#include <cstdint>

namespace {

// Whether `pixels` give each of `cells` at least one pixel and at most the
// most a cell can have.
bool saneSide(std::int64_t pixels, std::int64_t cells) {
  return pixels >= cells && pixels <= cells * mostPixelsPerCell;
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
  window.pixelWidth =
      static_cast<int>(std::int64_t{old.pixelWidth} * window.columns / old.columns);
  window.pixelHeight = static_cast<int>(std::int64_t{old.pixelHeight} * window.rows / old.rows);
  return saneWindow(window);
}

int tenthOf(int size) {
  return size / 10 > 1 ? size / 10 : 1;
}
