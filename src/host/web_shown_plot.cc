// The plot shown in a web page, handed to the page (its host object's
// takePlot), which offers the picture and its values for saving. Under node
// the host object has no takePlot, and nothing is handed over.
#include <emscripten.h>

#include "host/shown_plot.h"

namespace {

EM_JS(int, hostTakesPlots, (), {
  return typeof Module.varnixHost.takePlot === 'function' ? 1 : 0;
});

// Copies: the program's memory changes once the call returns.
EM_JS(void, hostTakePlot, (const char* png, int pngLength, const float* values, int count), {
  Module.varnixHost.takePlot(HEAPU8.slice(png, png + pngLength),
                             HEAPF32.slice(values >> 2, (values >> 2) + count));
});

}  // namespace

bool takesShownPlots() {
  return hostTakesPlots() == 1;
}

void handOverShownPlot(std::string_view png, std::span<const Real> values) {
  static_assert(sizeof(Real) == sizeof(float), "the page reads the values as 32-bit floats");
  hostTakePlot(png.data(), static_cast<int>(png.size()), values.data(),
               static_cast<int>(values.size()));
}
