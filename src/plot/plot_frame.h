// The plot's frame, axes, ticks, labels and titles.
#ifndef VARNIX_PLOT_PLOT_FRAME_H
#define VARNIX_PLOT_PLOT_FRAME_H

#include <cstdint>

#include "graphics/screen.h"
#include "plot/plot_layout.h"

// The outline of the frame in the given colour, which stays the current colour.
void drawFrame(GraphicsScreen& screen, std::int32_t left, std::int32_t top, std::int32_t right,
               std::int32_t bottom, std::int32_t colour);

// Titles, ticks and labels of both axes, in the current colour; the ticks'
// lengths, steps and the labels' offsets are those of plotLayout. The texts
// are drawn in the font plotFontOptions selects among those registered on
// the screen; without one, only the ticks.
void drawAxes(GraphicsScreen& screen, std::int32_t areaLeft, std::int32_t areaRight,
              std::int32_t frameBottom, std::int32_t areaTop, std::int32_t areaBottom,
              std::int32_t frameLeft);

// The parts of drawAxes, for a picture with another generation axis: the
// font and both titles; one tick of the generation axis at x with its
// label g; the ticks and labels of the frequency axis.
void drawAxisTitles(GraphicsScreen& screen, std::int32_t areaLeft, std::int32_t areaRight,
                    std::int32_t areaTop, std::int32_t areaBottom);
void drawGenerationTick(GraphicsScreen& screen, std::int32_t x, std::int32_t frameBottom,
                        std::int32_t g);
void drawFrequencyAxis(GraphicsScreen& screen, std::int32_t areaLeft, std::int32_t areaTop,
                       std::int32_t frameLeft);

#endif
