#include "picture/reduced_picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "base/integer_division.h"
#include "picture/label_placement.h"
#include "picture/text_order.h"

namespace {

// The share's picture pixel that shows pixel p of its `span` screen pixels,
// spread evenly over `pixels`: the last d with floor(d·span/pixels) <= p.
int evenPixelOf(std::int64_t p, int pixels, int span) {
  return static_cast<int>(-floorDivide(-(p + 1) * pixels, span) - 1);
}

}  // namespace

PictureAxis evenAxis(int span, int pixels) {
  pixels = std::max(pixels, 1);
  return {span, pixels, span, pixels};
}

PictureAxis splitAxis(int span, int pixels, int split, int firstPixels) {
  if (pixels < 2 || span < 2) return evenAxis(span, pixels);
  return {span, pixels, std::clamp(split, 1, span - 1), std::clamp(firstPixels, 1, pixels - 1)};
}

int axisStart(const PictureAxis& a, int index) {
  if (index < a.firstPixels || a.firstPixels == a.pixels)
    return static_cast<int>(std::int64_t{index} * a.split / a.firstPixels);
  return a.split + static_cast<int>(std::int64_t{index - a.firstPixels} * (a.span - a.split) /
                                    (a.pixels - a.firstPixels));
}

int axisPixelOf(const PictureAxis& a, int p) {
  if (p < a.split || a.firstPixels == a.pixels) return evenPixelOf(p, a.firstPixels, a.split);
  return a.firstPixels + evenPixelOf(p - a.split, a.pixels - a.firstPixels, a.span - a.split);
}

std::uint8_t majorityColour(const std::array<int, 16>& count, std::uint16_t seen) {
  int best = 0, bestCount = 0;
  for (unsigned drawn = seen & ~1u; drawn != 0; drawn &= drawn - 1) {
    const auto c = static_cast<std::size_t>(std::countr_zero(drawn));
    if (count[c] > 0 && count[c] >= bestCount) {
      best = static_cast<int>(c);
      bestCount = count[c];
    }
  }
  return static_cast<std::uint8_t>(best);
}

IndexedPicture reducePicture(const GraphicsScreen& screen, int width, int height, bool withText) {
  return reducePicture(screen, evenAxis(screenWidth, std::clamp(width, 1, screenWidth)),
                       evenAxis(screenHeight, std::clamp(height, 1, screenHeight)), withText);
}

namespace {

// The screen from (originX, originY) shared out along each axis as given.
IndexedPicture reduceFrom(const GraphicsScreen& screen, const PictureAxis& across,
                          const PictureAxis& down, bool withText, int originX, int originY,
                          int leftOut = -1) {
  const int width = across.pixels, height = down.pixels;
  IndexedPicture picture{width, height, {}};
  picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  std::vector<int> starts(static_cast<std::size_t>(width) + 1);
  for (int column = 0; column <= width; ++column)
    starts[static_cast<std::size_t>(column)] = originX + axisStart(across, column);
  // The counts of the colours a block has, set back to zero after each block.
  std::array<int, 16> count{};
  for (int row = 0; row < height; ++row) {
    int top = originY + axisStart(down, row);
    int bottom = originY + axisStart(down, row + 1);
    for (int column = 0; column < width; ++column) {
      int left = starts[static_cast<std::size_t>(column)];
      int right = starts[static_cast<std::size_t>(column) + 1];
      unsigned seen = 0;  // a bit for each colour counted
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
          auto index = static_cast<std::size_t>(y * screenWidth + x);
          if (!withText && screen.textPixels[index]) continue;
          const std::uint8_t c = screen.pixels[index];
          if (c == leftOut) continue;
          ++count[c];
          seen |= 1u << c;
        }
      picture.pixels[static_cast<std::size_t>(row * width + column)] =
          majorityColour(count, static_cast<std::uint16_t>(seen));
      for (; seen != 0; seen &= seen - 1)
        count[static_cast<std::size_t>(std::countr_zero(seen))] = 0;
    }
  }
  return picture;
}

}  // namespace

IndexedPicture reducePicture(const GraphicsScreen& screen, const PictureAxis& across,
                             const PictureAxis& down, bool withText, int leftOut) {
  return reduceFrom(screen, across, down, withText, 0, 0, leftOut);
}

namespace {

struct Box {
  int left, top, right, bottom;  // right and bottom excluded
};

// Blank pixels kept between a text's glyphs and any other ink.
constexpr int clearance = 2;

// Where the reduction puts the start of a span of `length` screen pixels from
// `start` so that its middle stays in place: floor(middle·reduced/span - length/2).
int keptMiddle(int start, int length, int reduced, int span) {
  std::int64_t twice = (std::int64_t{2} * start + length) * reduced - std::int64_t{length} * span;
  return static_cast<int>(floorDivide(twice, std::int64_t{2} * span));
}

// The pixels of the screen that a text set, relative to its box's corner.
struct Glyph {
  int dx, dy;
  std::uint8_t colour;
};

struct TextInk {
  std::vector<Glyph> glyphs;
  Box box;  // of the glyphs, relative to the text's corner; empty when none
};

TextInk inkOf(const GraphicsScreen& screen, const PlacedText& text) {
  TextInk ink{{}, {text.width, text.height, 0, 0}};
  for (int y = std::max<int>(text.y, 0); y < std::min(text.y + text.height, screenHeight); ++y)
    for (int x = std::max<int>(text.x, 0); x < std::min(text.x + text.width, screenWidth); ++x) {
      auto index = static_cast<std::size_t>(y * screenWidth + x);
      if (!screen.textPixels[index]) continue;
      const int dx = x - text.x, dy = y - text.y;
      ink.glyphs.push_back({dx, dy, screen.pixels[index]});
      ink.box = {std::min(ink.box.left, dx), std::min(ink.box.top, dy),
                 std::max(ink.box.right, dx + 1), std::max(ink.box.bottom, dy + 1)};
    }
  return ink;
}

// The box of what the screen shows besides its texts: the frame, the ticks
// and the data. Empty (right 0) when there is nothing.
Box drawingOf(const GraphicsScreen& screen) {
  Box box{screenWidth, screenHeight, 0, 0};
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) {
      auto index = static_cast<std::size_t>(y * screenWidth + x);
      if (screen.pixels[index] == 0 || screen.textPixels[index]) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  return box;
}

// Where each text's corner goes in the picture before it is moved to clear others.
struct Spot {
  int x, y;
};

// The screen's texts, and the ink of each at its own size.
struct KeptTexts {
  const std::vector<PlacedText>* texts;
  std::vector<TextInk> inks;
};

// The canvas of the label placement in pixels: the picture being composed,
// which of its pixels are ink, and where each text goes unmoved.
struct PixelCanvas {
  IndexedPicture picture;
  std::vector<std::uint8_t> inked;  // 1 where there is ink
  const KeptTexts* kept;
  std::vector<Spot> spots;
};

PixelCanvas canvasOf(IndexedPicture picture, const KeptTexts& kept, std::vector<Spot> spots) {
  PixelCanvas canvas{std::move(picture), {}, &kept, std::move(spots)};
  canvas.inked.resize(canvas.picture.pixels.size());
  for (std::size_t i = 0; i < canvas.inked.size(); ++i)
    canvas.inked[i] = canvas.picture.pixels[i] != 0;
  return canvas;
}

// Whether the text's glyphs with its corner at (x, y) lie whole in the
// picture with `clearance` blank pixels to all ink there.
bool clearAt(const PixelCanvas& canvas, const TextInk& ink, int x, int y) {
  const int width = canvas.picture.width, height = canvas.picture.height;
  if (x + ink.box.left < 0 || y + ink.box.top < 0 || x + ink.box.right > width ||
      y + ink.box.bottom > height)
    return false;
  for (const Glyph& g : ink.glyphs) {
    const int px = x + g.dx, py = y + g.dy;
    for (int ny = std::max(py - clearance, 0); ny <= std::min(py + clearance, height - 1); ++ny)
      for (int nx = std::max(px - clearance, 0); nx <= std::min(px + clearance, width - 1); ++nx)
        if (canvas.inked[static_cast<std::size_t>(ny * width + nx)]) return false;
  }
  return true;
}

bool textClear(const PixelCanvas& canvas, std::size_t text, LabelMove move) {
  const TextInk& ink = canvas.kept->inks[text];
  return ink.glyphs.empty() ||
         clearAt(canvas, ink, canvas.spots[text].x + move.x, canvas.spots[text].y + move.y);
}

void drawText(PixelCanvas& canvas, std::size_t text, LabelMove move) {
  const int x = canvas.spots[text].x + move.x, y = canvas.spots[text].y + move.y;
  for (const Glyph& g : canvas.kept->inks[text].glyphs) {
    auto at = static_cast<std::size_t>((y + g.dy) * canvas.picture.width + x + g.dx);
    canvas.picture.pixels[at] = g.colour;
    canvas.inked[at] = 1;
  }
}

// Away from the picture's middle: -1 for a span in its first half.
int outwards(int start, int length, int span) {
  return 2 * start + length < span ? -1 : 1;
}

// Pixel by pixel away from the middle, at most `most` pixels.
std::vector<LabelMove> movesOutwards(LabelMove step, int most) {
  std::vector<LabelMove> moves;
  for (int moved = 0; moved <= most; ++moved) moves.push_back({step.x * moved, step.y * moved});
  return moves;
}

// A column of labels moves sideways, a row of labels up or down, each as
// one, at most its largest label's size.
std::vector<LabelMove> groupMoves(const PixelCanvas& canvas, const LabelGroup& group) {
  const std::vector<PlacedText>& texts = *canvas.kept->texts;
  const bool column = group.role == TextRole::ColumnLabel;
  int most = 0;
  for (std::size_t i : group.members)
    most = std::max(most, column ? texts[i].width : texts[i].height);
  const PlacedText& text = texts[group.members.front()];
  if (column) return movesOutwards({outwards(text.x, text.width, screenWidth), 0}, most);
  return movesOutwards({0, outwards(text.y, text.height, screenHeight)}, most);
}

// A title moves along the axis it lies farther out on, at most its own size.
std::vector<LabelMove> titleMoves(const PixelCanvas& canvas, std::size_t i) {
  const PlacedText& text = (*canvas.kept->texts)[i];
  const int fromMiddleX = 2 * text.x + text.width - screenWidth;
  const int fromMiddleY = 2 * text.y + text.height - screenHeight;
  if (std::abs(fromMiddleX) * screenHeight >= std::abs(fromMiddleY) * screenWidth)
    return movesOutwards({outwards(text.x, text.width, screenWidth), 0}, text.width);
  return movesOutwards({0, outwards(text.y, text.height, screenHeight)}, text.height);
}

// The picture's margins around the drawing, which is reduced into the rest.
struct Margins {
  int left, top, right, bottom;
};

// Along one axis: where a text's corner goes with the drawing's span
// [from, to) of the screen reduced into [near, far) of the picture. A text
// wholly before or after the drawing keeps its distance to it, pixel for
// pixel; any other keeps the middle of its box where the reduction puts it.
int spotAlong(int start, int length, int from, int to, int near, int far) {
  if (start + length <= from) return near - (from - start);
  if (start >= to) return far + (start - to);
  return near + keptMiddle(start - from, length, far - near, to - from);
}

std::vector<Spot> spotsWithin(const GraphicsScreen& screen, const Box& drawing, const Box& inner) {
  std::vector<Spot> spots;
  for (const PlacedText& text : screen.texts)
    spots.push_back(
        {spotAlong(text.x, text.width, drawing.left, drawing.right, inner.left, inner.right),
         spotAlong(text.y, text.height, drawing.top, drawing.bottom, inner.top, inner.bottom)});
  return spots;
}

// The margins that hold the texts (without `titles`, the labels only) at
// their own size around the drawing, in a `width` x `height` picture; the
// box they leave to the drawing, empty where they leave none.
Box innerBox(const GraphicsScreen& screen, const KeptTexts& kept, const Box& drawing, int width,
             int height, bool titles) {
  const std::vector<TextRole> roles = textRoles(screen.texts);
  Box inner{0, 0, width, height};
  // Each round widens the margins by what sticks out of the picture; a
  // smaller drawing moves the texts kept at its middle, hence a few rounds.
  for (int round = 0; round < 4; ++round) {
    if (inner.right - inner.left < 1 || inner.bottom - inner.top < 1) return {0, 0, 0, 0};
    const std::vector<Spot> spots = spotsWithin(screen, drawing, inner);
    Margins out{0, 0, 0, 0};
    for (std::size_t i = 0; i < screen.texts.size(); ++i) {
      if ((!titles && roles[i] == TextRole::Title) || kept.inks[i].glyphs.empty()) continue;
      const Box& ink = kept.inks[i].box;
      out.left = std::max(out.left, -(spots[i].x + ink.left));
      out.top = std::max(out.top, -(spots[i].y + ink.top));
      out.right = std::max(out.right, spots[i].x + ink.right - width);
      out.bottom = std::max(out.bottom, spots[i].y + ink.bottom - height);
    }
    if (out.left == 0 && out.top == 0 && out.right == 0 && out.bottom == 0) return inner;
    inner = {inner.left + out.left, inner.top + out.top, inner.right - out.right,
             inner.bottom - out.bottom};
  }
  return {0, 0, 0, 0};
}

// The box the drawing is reduced into, never larger than its own size: room
// beyond that goes to the margins. Empty where there is none, or where the
// titles (`titles`) would leave it less than half the picture either way.
Box drawingBox(const GraphicsScreen& screen, const KeptTexts& kept, const Box& drawing, int width,
               int height, bool titles) {
  Box inner = innerBox(screen, kept, drawing, width, height, titles);
  const int excessWidth = inner.right - inner.left - (drawing.right - drawing.left);
  const int excessHeight = inner.bottom - inner.top - (drawing.bottom - drawing.top);
  if (excessWidth > 0)
    inner = {inner.left + excessWidth / 2, inner.top, inner.right - (excessWidth + 1) / 2,
             inner.bottom};
  if (excessHeight > 0)
    inner = {inner.left, inner.top + excessHeight / 2, inner.right,
             inner.bottom - (excessHeight + 1) / 2};
  const int innerWidth = inner.right - inner.left, innerHeight = inner.bottom - inner.top;
  if (innerWidth < 1 || innerHeight < 1) return {0, 0, 0, 0};
  if (titles && (2 * innerWidth < width || 2 * innerHeight < height)) return {0, 0, 0, 0};
  return inner;
}

// How the picture under the texts is composed.
enum class Layout : std::uint8_t {
  Even,           // the whole screen reduced evenly, each text where that puts its middle
  AroundDrawing,  // the texts at their distances to the drawing, which takes the rest
};

// The canvas of a layout for a picture of the size of `even`, the screen
// reduced evenly; none where the layout leaves the drawing no room.
// `drawingSeen`: the drawing's box, once a layout has needed it.
std::optional<PixelCanvas> canvasFor(Layout layout, LabelMode mode, const GraphicsScreen& screen,
                                     const KeptTexts& kept, const IndexedPicture& even,
                                     std::optional<Box>& drawingSeen) {
  const int width = even.width, height = even.height;
  if (layout == Layout::Even) {
    std::vector<Spot> spots;
    for (const PlacedText& text : screen.texts)
      spots.push_back({keptMiddle(text.x, text.width, width, screenWidth),
                       keptMiddle(text.y, text.height, height, screenHeight)});
    return canvasOf(even, kept, std::move(spots));
  }
  if (!drawingSeen) drawingSeen = drawingOf(screen);
  const Box drawing = *drawingSeen;
  if (drawing.right <= drawing.left) return std::nullopt;
  const Box inner = drawingBox(screen, kept, drawing, width, height, mode == LabelMode::Moved);
  const int innerWidth = inner.right - inner.left, innerHeight = inner.bottom - inner.top;
  if (innerWidth < 1) return std::nullopt;
  IndexedPicture reduced = reduceFrom(screen, evenAxis(drawing.right - drawing.left, innerWidth),
                                      evenAxis(drawing.bottom - drawing.top, innerHeight), false,
                                      drawing.left, drawing.top);
  IndexedPicture picture{width, height, std::vector<std::uint8_t>(even.pixels.size(), 0)};
  for (int y = 0; y < innerHeight; ++y)
    std::copy_n(
        reduced.pixels.begin() + static_cast<std::ptrdiff_t>(y) * innerWidth, innerWidth,
        picture.pixels.begin() + static_cast<std::ptrdiff_t>(inner.top + y) * width + inner.left);
  return canvasOf(std::move(picture), kept, spotsWithin(screen, drawing, inner));
}

// The ways of composing a reduced picture, the first whose texts fit taken:
// the whole screen reduced evenly while every text is clear where that puts
// it; otherwise the texts at their own size and their distances to the
// drawing, with the titles and then without them; where even the labels'
// ends cannot keep their size, the even picture with what of them is clear.
struct Attempt {
  Layout layout;
  LabelMode mode;
};
constexpr Attempt attempts[] = {{Layout::Even, LabelMode::Unmoved},
                                {Layout::AroundDrawing, LabelMode::Moved},
                                {Layout::AroundDrawing, LabelMode::LabelsOnly},
                                {Layout::Even, LabelMode::Moved}};

}  // namespace

IndexedPicture reduceKeepingTexts(const GraphicsScreen& screen, int width, int height) {
  width = std::clamp(width, 1, screenWidth);
  height = std::clamp(height, 1, screenHeight);
  if (width == screenWidth && height == screenHeight)
    return reducePicture(screen, width, height, true);
  KeptTexts kept{&screen.texts, {}};
  for (const PlacedText& text : screen.texts) kept.inks.push_back(inkOf(screen, text));
  const IndexedPicture even = reducePicture(screen, width, height, false);
  std::optional<Box> drawing;  // found once, where a layout needs it
  for (const Attempt& attempt : attempts) {
    std::optional<PixelCanvas> canvas =
        canvasFor(attempt.layout, attempt.mode, screen, kept, even, drawing);
    if (!canvas) continue;
    const LabelFit fit = placeLabels(*canvas, screen.texts, attempt.mode);
    const bool last = &attempt == std::end(attempts) - 1;
    if (last || (attempt.mode == LabelMode::Unmoved ? fit.every : fit.ends()))
      return std::move(canvas->picture);
  }
  return even;  // not reached: the last attempt is taken whatever fits
}

IndexedPicture enlargePicture(const IndexedPicture& picture, int factor) {
  factor = std::max(factor, 1);
  IndexedPicture large{picture.width * factor, picture.height * factor, {}};
  large.pixels.resize(static_cast<std::size_t>(large.width) *
                      static_cast<std::size_t>(large.height));
  for (int y = 0; y < large.height; ++y)
    for (int x = 0; x < large.width; ++x)
      large.pixels[static_cast<std::size_t>(y * large.width + x)] =
          picture.pixels[static_cast<std::size_t>((y / factor) * picture.width + x / factor)];
  return large;
}
