#include "driver/plot_window.h"

#include "console/messages.h"

void showPlotWindow(GraphicsScreen& screen, ScreenDisplay& display, Console& console,
                    PlotValues history, std::int32_t count) {
  plotFrequency(screen, history, count);
  display.markColour = static_cast<std::uint8_t>(plotLayout.dataColour);  // the data, not the frame
  showScreen(display, screen);
  awaitClosingLine(display, screen);
  readLine(console, inputLine::waitLine, {});
  setDisplayMode(display, screen, startupMode);
}
