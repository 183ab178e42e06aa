// The plot's layout: every position, size and colour of the plot window in
// one record, read by the frame, the axes and the data.
#ifndef VARNIX_PLOT_PLOT_LAYOUT_H
#define VARNIX_PLOT_PLOT_LAYOUT_H

#include <cstdint>

// A text's top-left corner relative to a point it belongs to.
struct TextOffset {
  std::int32_t dx, dy;
};

struct PlotLayout {
  // The plot area: generation 0 to `generations` across, f[B] 1 to 0 down.
  std::int32_t areaLeft, areaTop, areaRight, areaBottom;
  // The rectangle the frame outlines: the plot area, held as its own values.
  std::int32_t frameLeft, frameTop, frameRight, frameBottom;
  std::int32_t frameColour;  // frame, ticks, labels and titles
  std::int32_t dataColour;   // data marks and joining lines
  std::int32_t markHalfSize;
  char joinFlag;  // 'Y' or 'y': consecutive points are joined

  std::int32_t generations;          // the most generations one plot shows
  std::int32_t pixelsPerGeneration;  // along x
  std::int32_t pixelsPerUnit;        // along y, for f[B] from 0 to 1

  std::int32_t tickHalfLength;
  std::int32_t generationsPerTick;  // x ticks
  std::int32_t tenthsPerUnit;       // y ticks, at every 0.1 of f[B]
  // Labels, relative to their tick's outer end (x) or the area's left side (y).
  std::int32_t xLabelBelow;                              // below the tick's lower end
  std::int32_t xLabelLeftOfZero, xLabelLeftOfTwoDigits;  // left of the tick
  TextOffset yLabel;                                     // from (area left, tick y)
  // Titles, relative to the midpoint of the area's bottom and of its left side.
  TextOffset xTitle, yTitle;
};

inline constexpr PlotLayout plotLayout = {
    .areaLeft = 110,
    .areaTop = 20,
    .areaRight = 530,
    .areaBottom = 420,
    .frameLeft = 110,
    .frameTop = 20,
    .frameRight = 530,
    .frameBottom = 420,
    .frameColour = 9,  // light blue
    .dataColour = 14,  // yellow
    .markHalfSize = 2,
    .joinFlag = 'Y',
    .generations = 60,
    .pixelsPerGeneration = 7,
    .pixelsPerUnit = 400,
    .tickHalfLength = 5,
    .generationsPerTick = 10,
    .tenthsPerUnit = 10,
    .xLabelBelow = 3,
    .xLabelLeftOfZero = 6,
    .xLabelLeftOfTwoDigits = 10,
    .yLabel = {-35, -8},
    .xTitle = {-50, 28},
    .yTitle = {-80, -10},
};

// The area spans the generations and the unit exactly.
static_assert(plotLayout.areaLeft + plotLayout.pixelsPerGeneration * plotLayout.generations ==
              plotLayout.areaRight);
static_assert(plotLayout.areaTop + plotLayout.pixelsPerUnit == plotLayout.areaBottom);

inline constexpr const char* plotFontFile = "helvb.fon";  // found as findFontFile says
inline constexpr const char* plotFontOptions = "t'helv'h18w9";

// Positions are computed in 32 bits and handed to the graphics operations in 16.
inline std::int16_t narrow(std::int32_t v) {
  return static_cast<std::int16_t>(v);
}

#endif
