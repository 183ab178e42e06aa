// The runs that ended, kept and drawn together: grouped by the values they
// ran with, each group with its run without drift and its tally.
#ifndef VARNIX_DRIVER_RUNS_VIEW_H
#define VARNIX_DRIVER_RUNS_VIEW_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/real.h"
#include "graphics/screen.h"
#include "host/shown_plot.h"

struct KeptRun {
  EndedRunOutcome outcome;
  std::int32_t lastGeneration;
  Real q;
  std::int32_t N;
  Real W0, W1, W2, F;
  std::vector<Real> values;  // f[B] after selection, generation 1 first
};

KeptRun keptRunOf(const EndedRun& run);

// How the runs of one group ended.
struct RunsTally {
  std::int32_t runs, fixed, lost, extinct, segregating;
};

// The group of each run (same q, N, fitness and F, numbered in the order
// they first came), with the first run of each group.
struct RunGroups {
  std::vector<std::int32_t> groupOfRun;
  std::vector<std::size_t> firstRun;  // by group
};
RunGroups groupRuns(std::span<const KeptRun> runs);

RunsTally tallyOf(std::span<const KeptRun> runs, const RunGroups& groups, std::int32_t group);

// The legend's text of each group: its values that tell it from the other
// groups (q and N always), then its tally.
std::vector<std::string> legendTexts(std::span<const KeptRun> runs, const RunGroups& groups);

// The picture of the first six groups' runs on the screen, with the fonts
// registered on it, as a PNG file.
std::string runsPicturePng(GraphicsScreen& screen, std::span<const KeptRun> runs);

#endif
