// The frequency plot in the dialogue: drawn, shown on the terminal until the
// line that closes it is read, and the terminal given back.
#ifndef VARNIX_DRIVER_PLOT_WINDOW_H
#define VARNIX_DRIVER_PLOT_WINDOW_H

#include <cstdint>

#include "console/console.h"
#include "display/screen_display.h"
#include "graphics/screen.h"
#include "plot/plot.h"

// Draws the first `count` generations of the history on the screen (with the
// fonts registered on it), shows the screen on `display` and hands it to
// whatever takes the plots shown (host/shown_plot.h), waits for the wait
// line from the console, then sets the start-up mode and gives the terminal
// back.
void showPlotWindow(GraphicsScreen& screen, ScreenDisplay& display, Console& console,
                    PlotValues history, std::int32_t count);

#endif
