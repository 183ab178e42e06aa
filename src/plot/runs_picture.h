// Many runs on one picture: f[B] after selection of each run against the
// generation, on the plot's screen with its frame, frequency axis, titles
// and font, the generation axis spanning the longest run; the runs of one
// group in one colour, each group's run without drift dashed, and a legend.
#ifndef VARNIX_PLOT_RUNS_PICTURE_H
#define VARNIX_PLOT_RUNS_PICTURE_H

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/real.h"
#include "graphics/screen.h"

inline constexpr std::int32_t runsPictureGroups = 6;
// The groups' colours in the default palette, the plot's data colour first.
inline constexpr std::array<std::int32_t, runsPictureGroups> runsGroupColours = {14, 10, 12,
                                                                                 11, 13, 15};
inline constexpr std::int32_t longestRunShown = 1000;

// One run: f[B] of the gene pool it started from (generation 0) and after
// selection of generations 1, 2, ...; its group, 0 to runsPictureGroups - 1.
struct PictureRun {
  Real start;
  std::span<const Real> values;
  std::int32_t group;
};

// One group: its run without drift from the same start (generations 1, 2, ...)
// and its legend's text.
struct PictureGroup {
  Real start;
  std::span<const Real> expected;
  std::string_view legend;
};

struct RunsPicture {
  std::span<const PictureRun> runs;
  std::span<const PictureGroup> groups;  // at most runsPictureGroups
};

// The generation axis for a longest run of `generations` (1 to 1000): ticks
// every 10, 20, 50, 100 or 200 generations, the smallest step with at most
// ten intervals, and the axis ending at the first tick at or past the run.
struct GenerationAxis {
  std::int32_t step;
  std::int32_t end;
};
GenerationAxis generationAxis(std::int32_t generations);

// The screen's x of generation g on that axis, rounded to the nearest pixel.
std::int32_t runsPictureX(const GenerationAxis& axis, std::int32_t g);

// Sets the graphics mode, which clears the screen, and draws the picture
// with the fonts registered on the screen (without one, no text).
void drawRunsPicture(GraphicsScreen& screen, const RunsPicture& picture);

#endif
