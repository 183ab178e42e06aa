#include "driver/plot_window.h"

#include "console/messages.h"
#include "host/shown_plot.h"
#include "picture/png_encoder.h"

namespace {

// The plot on the screen, as a PNG file with f[B] of the generations it
// shows, to whatever takes it (the web page).
void handOverPlot(const GraphicsScreen& screen, PlotValues history, std::int32_t count) {
  if (!takesShownPlots()) return;
  if (count > plotLayout.generations) count = plotLayout.generations;
  if (count < 0) count = 0;
  handOverShownPlot(screenPng(screen), history.first(static_cast<std::size_t>(count)));
}

}  // namespace

void showPlotWindow(GraphicsScreen& screen, ScreenDisplay& display, Console& console,
                    PlotValues history, std::int32_t count) {
  plotFrequency(screen, history, count);
  display.markColour = static_cast<std::uint8_t>(plotLayout.dataColour);  // the data, not the frame
  showScreen(display, screen);
  handOverPlot(screen, history, count);
  awaitClosingLine(display, screen);
  readLine(console, inputLine::waitLine, {});
  setDisplayMode(display, screen, startupMode);
}
