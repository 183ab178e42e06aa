// The plot shown in a web page, and every run that ended, handed to the page
// (its host object's takePlot and takeRun), which offers the picture and
// its values for saving and draws the runs together. Under node the host
// object has neither, and nothing is handed over.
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

EM_JS(int, hostTakesRuns, (), {
  return typeof Module.varnixHost.takeRun === 'function' ? 1 : 0;
});

// `numbers`: outcome, last generation, N; `reals`: q, W0, W1, W2, F.
EM_JS(void, hostTakeRun, (const int* numbers, const float* reals, const char* line, int lineLength,
                          const float* values, int count), {
  const outcomes = ['limit', 'fixation', 'loss', 'extinct'];
  const r = HEAPF32.slice(reals >> 2, (reals >> 2) + 5);
  Module.varnixHost.takeRun({
    outcome: outcomes[HEAP32[numbers >> 2]] || 'limit',
    lastGeneration: HEAP32[(numbers >> 2) + 1],
    N: HEAP32[(numbers >> 2) + 2],
    q: r[0], W0: r[1], W1: r[2], W2: r[3], F: r[4],
    line: new TextDecoder().decode(HEAPU8.slice(line, line + lineLength)),
    values: HEAPF32.slice(values >> 2, (values >> 2) + count),
  });
});

}  // namespace

static_assert(sizeof(Real) == sizeof(float), "the page reads the values as 32-bit floats");

bool takesShownPlots() {
  return hostTakesPlots() == 1;
}

void handOverShownPlot(std::string_view png, std::span<const Real> values) {
  hostTakePlot(png.data(), static_cast<int>(png.size()), values.data(),
               static_cast<int>(values.size()));
}

bool takesEndedRuns() {
  return hostTakesRuns() == 1;
}

void handOverEndedRun(const EndedRun& run) {
  const int numbers[] = {static_cast<int>(run.outcome), run.lastGeneration, run.N};
  const float reals[] = {run.q, run.W0, run.W1, run.W2, run.F};
  hostTakeRun(numbers, reals, run.dataLine.data(), static_cast<int>(run.dataLine.size()),
              run.values.data(), static_cast<int>(run.values.size()));
}
