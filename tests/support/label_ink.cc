/*
 * Finds the plot's labels in a picture by the shape of their ink and checks which of them are
 * shown. Each label is first drawn alone to learn its pixels; findLabel then slides that pattern
 * over the picture, and the labels share one `taken` map so that no pixel serves two of them.
 * Problems are reported as test failures without stopping the test.
 */
#include "support/label_ink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "graphics/screen.h"
#include "support/graphics_scene.h"

namespace {

struct Glyphs {
  const char* text;
  int width, height;
  std::vector<std::pair<int, int>> ink;  // offsets from the box's corner
};

Glyphs glyphsOf(const PlotLabel& label) {
  auto alone = labelAlone(label);
  Glyphs glyphs{label.text, 0, 0, {}};
  // Without a font no text is placed; the ink then stays empty, which findPlotLabels takes as the
  // sign of a missing font file.
  if (alone->texts.size() != 1) return glyphs;
  const PlacedText& text = alone->texts[0];
  glyphs.width = text.width;
  glyphs.height = text.height;
  for (int y = 0; y < text.height; ++y)
    for (int x = 0; x < text.width; ++x)
      if (alone->textPixels[static_cast<std::size_t>((text.y + y) * screenWidth + text.x + x)])
        glyphs.ink.emplace_back(x, y);
  return glyphs;
}

ShownLabel findLabel(const PictureView& picture, const Glyphs& glyphs, std::vector<bool>& taken) {
  ShownLabel shown;
  auto at = [&](int x, int y) { return static_cast<std::size_t>(y * picture.width + x); };
  auto matches = [&](int left, int top) {
    // Only the ink is compared, not the blanks around it, and an empty pattern would match
    // everywhere.
    for (auto [dx, dy] : glyphs.ink) {
      int x = left + dx, y = top + dy;
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
      if (picture.pixels[at(x, y)] != 9 || taken[at(x, y)]) return false;
    }
    return true;
  };
  int count = 0;
  // Starts above and left of the picture because a box may hang over the edge with its blank
  // margin while its ink lies inside.
  for (int top = -glyphs.height; top < picture.height; ++top)
    for (int left = -glyphs.width; left < picture.width; ++left)
      if (matches(left, top) && ++count == 1) {
        shown.found = true;
        shown.x = left;
        shown.y = top;
      }
  EXPECT_LE(count, 1) << glyphs.text << " is shown " << count << " times";
  if (!shown.found) return shown;
  std::vector<bool> own(picture.pixels.size(), false);
  for (auto [dx, dy] : glyphs.ink) own[at(shown.x + dx, shown.y + dy)] = true;
  // Keeps a foreign pixel close to several ink pixels from being counted more than once.
  std::vector<bool> counted(picture.pixels.size(), false);
  const int r = labelClearance;
  for (auto [dx, dy] : glyphs.ink) {
    int x = shown.x + dx, y = shown.y + dy;
    for (int ny = std::max(y - r, 0); ny <= std::min(y + r, picture.height - 1); ++ny)
      for (int nx = std::max(x - r, 0); nx <= std::min(x + r, picture.width - 1); ++nx) {
        std::size_t i = at(nx, ny);
        if (own[i] || counted[i] || picture.pixels[i] <= 0) continue;
        counted[i] = true;
        if (shown.crowded++ == 0) {
          shown.crowdX = nx;
          shown.crowdY = ny;
        }
      }
  }
  for (auto [dx, dy] : glyphs.ink) taken[at(shown.x + dx, shown.y + dy)] = true;
  return shown;
}

// The first and last index of plotLabels on each axis.
struct Axis {
  std::size_t first, last;
  const char* name;
};
// These are positions in plotLabels, "0" to "60" and "1.0" to "0.0", and must follow any change of
// its order.
constexpr Axis axes[] = {{2, 8, "the generation axis"}, {9, 19, "the frequency axis"}};

}  // namespace

std::vector<ShownLabel> findPlotLabels(const PictureView& picture) {
  std::vector<Glyphs> glyphs;
  for (const PlotLabel& label : plotLabels) glyphs.push_back(glyphsOf(label));
  if (glyphs[0].ink.empty()) {
    ADD_FAILURE() << "the font file was not found";
    return {};
  }
  std::vector<std::size_t> order(glyphs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Longer texts claim their pixels first; otherwise "0" could be found inside "10" or "0.5".
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::strlen(glyphs[a].text) > std::strlen(glyphs[b].text);
  });
  std::vector<bool> taken(picture.pixels.size(), false);
  std::vector<ShownLabel> shown(glyphs.size());
  for (std::size_t i : order) shown[i] = findLabel(picture, glyphs[i], taken);
  return shown;
}

void expectEvenlySpacedAxes(const std::vector<ShownLabel>& shown) {
  if (shown.size() != std::size(plotLabels)) return;
  for (const Axis& axis : axes) {
    std::vector<std::size_t> kept;
    for (std::size_t i = axis.first; i <= axis.last; ++i)
      if (shown[i].found) kept.push_back(i - axis.first);
    const std::size_t intervals = axis.last - axis.first;
    if (kept.size() < 2) {
      ADD_FAILURE() << axis.name << ": " << kept.size() << " label(s) shown, not both ends";
      continue;
    }
    // The second label shown sets the step. On the generation axis 0, 20, 40, 60 give kept = {0,
    // 2, 4, 6} and k = 2, which divides 6. With only 0 and 40 shown, k = 4 and the list looks
    // even, but 6 % 4 = 2 reveals the missing end.
    const std::size_t k = kept[1];
    EXPECT_EQ(kept.front(), 0u) << axis.name;
    EXPECT_EQ(intervals % k, 0u) << axis.name << ": every " << k << "th of " << intervals;
    std::vector<std::size_t> even;
    for (std::size_t j = 0; j <= intervals; j += k) even.push_back(j);
    EXPECT_EQ(kept, even) << axis.name;
  }
}
