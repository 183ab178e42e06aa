// The screen's mode, lines and ellipses.
#include "graphics/screen.h"

#include <cstdint>
#include <utility>

#include "base/integer_division.h"
#include "base/platform.h"

#if !VARNIX_INT128
#error "the ellipse's products need 128-bit integers"
#endif

namespace {

// Doubled distance from the box's midpoint, in pixel centres: |2p - lo - hi|.
std::int64_t offset(int p, int lo, int hi) {
  return 2 * std::int64_t{p} - lo - hi;
}

// Is the centre of pixel (x, y) inside the ellipse inscribed in the box?
bool insideEllipse(int x, int y, int x1, int y1, int x2, int y2) {
  using Product = UInt128;  // the products need up to 66 bits
  Product w = static_cast<Product>(x2 - x1 + 1), h = static_cast<Product>(y2 - y1 + 1);
  std::int64_t u = offset(x, x1, x2), v = offset(y, y1, y2);
  Product uu = static_cast<Product>(u * u), vv = static_cast<Product>(v * v);
  return uu * h * h + vv * w * w <= w * w * h * h;
}

}  // namespace

void plotPixel(GraphicsScreen& screen, int x, int y) {
  if (x < 0 || x >= screenWidth || y < 0 || y >= screenHeight) return;  // clipped
  auto index = static_cast<std::size_t>(y * screenWidth + x);
  screen.pixels[index] = screen.colour;
  screen.textPixels[index] = false;
}

bool setVideoMode(GraphicsScreen& screen, std::int16_t mode) {
  if (mode == startupMode) {
    screen.graphics = false;
    return true;
  }
  if (mode != graphicsMode) return false;
  screen.graphics = true;
  screen.pixels.fill(0);
  screen.textPixels.reset();
  screen.texts.clear();
  screen.palette = defaultPalette;
  screen.colour = 15;
  screen.x = 0;
  screen.y = 0;
  return true;
}

void setColour(GraphicsScreen& screen, std::int16_t colour) {
  screen.colour = static_cast<std::uint8_t>(colour & 15);
}

void moveTo(GraphicsScreen& screen, std::int16_t x, std::int16_t y) {
  screen.x = x;
  screen.y = y;
}

void lineTo(GraphicsScreen& screen, std::int16_t x, std::int16_t y) {
  if (screen.graphics) {
    // Each column (row, when steep) from end to end takes the pixel nearest the
    // exact line, a half rounded toward larger y (x); so both ends are drawn and
    // the line is the same in either direction.
    int x0 = screen.x, y0 = screen.y, x1 = x, y1 = y;
    bool steep = (y1 > y0 ? y1 - y0 : y0 - y1) > (x1 > x0 ? x1 - x0 : x0 - x1);
    if (steep) {
      std::swap(x0, y0);
      std::swap(x1, y1);
    }
    if (x0 > x1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    std::int64_t dx = x1 - x0, dy = y1 - y0;
    for (std::int64_t k = 0; k <= dx; ++k) {
      std::int64_t minor = dx == 0 ? y0 : y0 + floorDivide(2 * k * dy + dx, 2 * dx);
      int major = x0 + static_cast<int>(k);
      if (steep)
        plotPixel(screen, static_cast<int>(minor), major);
      else
        plotPixel(screen, major, static_cast<int>(minor));
    }
  }
  screen.x = x;
  screen.y = y;
}

void drawEllipse(GraphicsScreen& screen, std::int16_t control, std::int16_t x1, std::int16_t y1,
                 std::int16_t x2, std::int16_t y2) {
  if (!screen.graphics || (control != ellipseFilled && control != ellipseOutline)) return;
  int left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
  int top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
  auto inside = [&](int px, int py) {
    return px >= left && px <= right && py >= top && py <= bottom &&
           insideEllipse(px, py, left, top, right, bottom);
  };
  // Filled: every pixel of the box whose centre lies in the inscribed ellipse,
  // so the disc is symmetric about the box's midpoint and never leaves the box.
  // Outline: the pixels of that disc with a side-neighbour outside it.
  for (int py = top < 0 ? 0 : top; py <= bottom && py < screenHeight; ++py) {
    for (int px = left < 0 ? 0 : left; px <= right && px < screenWidth; ++px) {
      if (!inside(px, py)) continue;
      bool edge =
          !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) || !inside(px, py + 1);
      if (control == ellipseFilled || edge) plotPixel(screen, px, py);
    }
  }
}
