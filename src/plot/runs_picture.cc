#include "plot/runs_picture.h"

#include "graphics/screen_text.h"
#include "plot/plot.h"
#include "plot/plot_frame.h"

namespace {

constexpr std::int32_t tickSteps[] = {10, 20, 50, 100, 200};
constexpr std::int32_t mostIntervals = 10;
constexpr std::int32_t dashOn = 6, dashPeriod = 10;  // pixels along x
constexpr std::int32_t legendPadding = 4;
constexpr std::int32_t legendRowGap = 2;
constexpr std::string_view dashedLegend = "dashed: without drift";

std::int32_t yOf(Real q) {
  return plotPoint(1, q).y;  // the plot's own scale of f[B]
}

std::int32_t longestRun(const RunsPicture& picture) {
  std::int32_t longest = 1;
  for (const PictureRun& run : picture.runs) {
    auto n = static_cast<std::int32_t>(run.values.size());
    if (n > longest) longest = n;
  }
  return longest < longestRunShown ? longest : longestRunShown;
}

void drawRun(GraphicsScreen& screen, const GenerationAxis& axis, const PictureRun& run) {
  moveTo(screen, narrow(runsPictureX(axis, 0)), narrow(yOf(run.start)));
  const auto n = static_cast<std::int32_t>(run.values.size());
  for (std::int32_t g = 1; g <= n && g <= axis.end; ++g)
    lineTo(screen, narrow(runsPictureX(axis, g)), narrow(yOf(run.values[g - 1])));
}

// One column of a dashed line: from ya toward yb, short of yb where they
// differ (the next column starts there), in the colour of the column's phase.
void dashColumn(GraphicsScreen& screen, std::int32_t x, std::int32_t ya, std::int32_t yb,
                std::int32_t phase, std::int32_t colour) {
  if (yb > ya + 1) --yb;
  if (yb < ya - 1) ++yb;
  setColour(screen, narrow(phase % dashPeriod < dashOn ? colour : 0));
  moveTo(screen, narrow(x), narrow(ya));
  lineTo(screen, narrow(x), narrow(yb));
}

// The run without drift as a dashed line: along x, dashOn pixels in the
// group's colour, then the rest of dashPeriod in black, so that it shows
// over the group's own runs. Each column holds the line's pixels from its
// y to the next column's.
void drawDashed(GraphicsScreen& screen, const GenerationAxis& axis, const PictureGroup& group,
                std::int32_t colour) {
  const auto n = static_cast<std::int32_t>(group.expected.size());
  const std::int32_t origin = runsPictureX(axis, 0);
  std::int32_t x0 = origin, y0 = yOf(group.start);
  for (std::int32_t g = 1; g <= n && g <= axis.end; ++g) {
    const std::int32_t x1 = runsPictureX(axis, g), y1 = yOf(group.expected[g - 1]);
    if (x1 == x0) {
      dashColumn(screen, x0, y0, y1, x0 - origin, colour);
    } else {
      for (std::int32_t x = x0; x < x1; ++x) {
        const std::int32_t ya = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        const std::int32_t yb = y0 + (y1 - y0) * (x + 1 - x0) / (x1 - x0);
        dashColumn(screen, x, ya, yb, x - origin, colour);
      }
    }
    x0 = x1;
    y0 = y1;
  }
  dashColumn(screen, x0, y0, y0, x0 - origin, colour);  // the last column
}

std::int32_t textWidth(const GraphicsScreen& screen, std::string_view text) {
  if (screen.font < 0 || screen.font >= static_cast<int>(screen.fonts.size())) return 0;
  const RasterFont& font = screen.fonts[static_cast<std::size_t>(screen.font)];
  std::int32_t width = 0;
  for (char c : text) {
    const int glyph = glyphIndex(font, static_cast<unsigned char>(c));
    if (glyph >= 0) width += font.glyphWidths[static_cast<std::size_t>(glyph)];
  }
  return width;
}

// A legend's rows: its text, or where that is wider than the frame holds,
// what comes before ": " and, below it, the rest.
struct LegendRow {
  std::string_view text;
  std::int32_t colour;
};

std::int32_t legendRows(const GraphicsScreen& screen, std::span<const PictureGroup> groups,
                        std::int32_t most, LegendRow (&rows)[2 * runsPictureGroups + 1]) {
  std::int32_t n = 0;
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const std::string_view text = groups[k].legend;
    const std::size_t cut = text.find(": ");
    const std::int32_t colour = runsGroupColours[k];
    if (textWidth(screen, text) <= most || cut == std::string_view::npos) {
      rows[n++] = {text, colour};
    } else {
      rows[n++] = {text.substr(0, cut + 1), colour};
      rows[n++] = {text.substr(cut + 2), colour};
    }
  }
  rows[n++] = {dashedLegend, plotLayout.frameColour};
  return n;
}

// The legend inside the frame, right-aligned and centred on its height, on
// a black box: each group's text in its colour, then what the dashes are.
void drawLegend(GraphicsScreen& screen, std::span<const PictureGroup> groups) {
  if (groups.empty() || screen.font < 0) return;
  const PlotLayout& l = plotLayout;
  const std::int32_t rowHeight =
      screen.fonts[static_cast<std::size_t>(screen.font)].pixelHeight + legendRowGap;
  const std::int32_t right = l.areaRight - l.tickHalfLength - 1;
  const std::int32_t most = right - (l.areaLeft + l.tickHalfLength + 1) - 2 * legendPadding;
  LegendRow rows[2 * runsPictureGroups + 1];
  const std::int32_t n = legendRows(screen, groups, most, rows);
  std::int32_t width = 0;
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t w = textWidth(screen, rows[k].text);
    if (w > width) width = w;
  }
  const std::int32_t left = right - width - 2 * legendPadding;
  const std::int32_t top = (l.areaTop + l.areaBottom) / 2 - (n * rowHeight) / 2 - legendPadding;
  const std::int32_t bottom = top + n * rowHeight + 2 * legendPadding;
  setColour(screen, 0);
  for (std::int32_t y = top; y <= bottom; ++y) {
    moveTo(screen, narrow(left), narrow(y));
    lineTo(screen, narrow(right), narrow(y));
  }
  for (std::int32_t k = 0; k < n; ++k) {
    setColour(screen, narrow(rows[k].colour));
    moveTo(screen, narrow(left + legendPadding), narrow(top + legendPadding + k * rowHeight));
    outputText(screen, rows[k].text);
  }
}

}  // namespace

GenerationAxis generationAxis(std::int32_t generations) {
  if (generations < 1) generations = 1;
  if (generations > longestRunShown) generations = longestRunShown;
  for (std::int32_t step : tickSteps) {
    const std::int32_t intervals = (generations + step - 1) / step;
    if (intervals <= mostIntervals) return {step, intervals * step};
  }
  return {tickSteps[4], longestRunShown};  // not reached: 1000 is five steps of 200
}

std::int32_t runsPictureX(const GenerationAxis& axis, std::int32_t g) {
  const PlotLayout& l = plotLayout;
  const std::int32_t width = l.areaRight - l.areaLeft;
  return l.areaLeft + (2 * g * width + axis.end) / (2 * axis.end);
}

void drawRunsPicture(GraphicsScreen& screen, const RunsPicture& picture) {
  const PlotLayout& l = plotLayout;
  const GenerationAxis axis = generationAxis(longestRun(picture));
  setVideoMode(screen, graphicsMode);
  drawFrame(screen, l.frameLeft, l.frameTop, l.frameRight, l.frameBottom, l.frameColour);
  drawAxisTitles(screen, l.areaLeft, l.areaRight, l.areaTop, l.areaBottom);
  for (std::int32_t g = 0; g <= axis.end; g += axis.step)
    drawGenerationTick(screen, runsPictureX(axis, g), l.frameBottom, g);
  drawFrequencyAxis(screen, l.areaLeft, l.areaTop, l.frameLeft);
  const auto groups = static_cast<std::int32_t>(picture.groups.size());
  for (const PictureRun& run : picture.runs) {
    if (run.group < 0 || run.group >= groups || run.group >= runsPictureGroups) continue;
    setColour(screen, narrow(runsGroupColours[static_cast<std::size_t>(run.group)]));
    drawRun(screen, axis, run);
  }
  const std::span<const PictureGroup> shown = picture.groups.first(
      static_cast<std::size_t>(groups < runsPictureGroups ? groups : runsPictureGroups));
  for (std::size_t k = 0; k < shown.size(); ++k)
    drawDashed(screen, axis, shown[k], runsGroupColours[k]);
  drawLegend(screen, shown);
}
