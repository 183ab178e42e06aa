/*
 * Turns a graphics screen into a grid of character cells and that grid into terminal control
 * bytes. The drawing goes in first as braille dots, two across and four down per cell, and the
 * texts are then written over it as plain characters. That order matters, because a text picks its
 * row by what the cells already hold. Cells keep the screen's colour indices; the palette comes in
 * only when the bytes are written, where each index becomes the nearest of sixteen terminal
 * colours.
 */
#include "plot/cell_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "plot/reduced_picture.h"

namespace {

// The terminal colours as a common terminal shows them by default.
constexpr std::array<Rgb, 16> terminalColours = {{
    {0x00, 0x00, 0x00},
    {0xCD, 0x00, 0x00},
    {0x00, 0xCD, 0x00},
    {0xCD, 0xCD, 0x00},
    {0x00, 0x00, 0xEE},
    {0xCD, 0x00, 0xCD},
    {0x00, 0xCD, 0xCD},
    {0xE5, 0xE5, 0xE5},
    {0x7F, 0x7F, 0x7F},
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00},
    {0x5C, 0x5C, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

constexpr char32_t blank = U' ';
constexpr char32_t brailleBase = U'\u2800';
// Braille dot bits by position in the cell: [row][column].
constexpr int brailleBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// Rounds towards minus infinity for positive b, where plain division rounds towards zero: -1 over
// 2 gives -1, so a text starting just left of the screen does not slip into column 0.
int floorDivide(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The dot that shows screen pixel p when `span` pixels become `dots` dots,
// divided as reducePicture divides them: dot r covers pixels from
// floor(r·span/dots) up to floor((r + 1)·span/dots).
int dotOf(int p, int dots, int span) {
  // This is ceil((p + 1)·dots/span) - 1. With 10 pixels on 4 dots, dot 1 covers pixels 2 to 4: p =
  // 4 gives ceil(20/10) - 1 = 1 and p = 5 gives ceil(24/10) - 1 = 2.
  return -floorDivide(-(p + 1) * dots, span) - 1;
}

// Cells lie row by row; callers clip first, since a column outside the row would reach a
// neighbouring row's cell.
Cell& cellAt(CellPicture& picture, int column, int row) {
  return picture.cells[static_cast<std::size_t>(row * picture.columns + column)];
}

void drawDots(CellPicture& picture, const GraphicsScreen& screen) {
  // Texts are left out here because placeText writes them as characters.
  IndexedPicture dots = reducePicture(screen, picture.columns * 2, picture.rows * 4, false);
  for (int row = 0; row < picture.rows; ++row)
    for (int column = 0; column < picture.columns; ++column) {
      std::array<int, 16> count{};
      int bits = 0;
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          std::uint8_t c =
              dots.pixels[static_cast<std::size_t>((row * 4 + dy) * dots.width + column * 2 + dx)];
          if (c == 0) continue;
          bits |= brailleBit[dy][dx];
          ++count[c];
        }
      if (bits == 0) continue;
      int colour = 0, most = 0;  // one colour per cell: that of most dots, ties to the higher
      for (int c = 1; c < 16; ++c) {
        int n = count[static_cast<std::size_t>(c)];
        if (n > 0 && n >= most) {
          colour = c;
          most = n;
        }
      }
      // The dot bits add straight onto the base: top left and bottom right give 0x01 + 0x80, so
      // U+2881.
      cellAt(picture, column, row) = {brailleBase + static_cast<char32_t>(bits),
                                      static_cast<std::uint8_t>(colour), false};
    }
}

// Hiding a cell of another text costs more than hiding any number of dots.
constexpr int hiddenText = 1000;

// The column is fixed by the text's x; the row is whichever row its box touches hides least, on a
// tie the one nearest the box's middle, then the upper one.
void placeText(CellPicture& picture, const PlacedText& text) {
  int length = static_cast<int>(text.text.size());
  int height = text.height > 0 ? text.height : 1;
  auto rowOf = [&](int y) { return floorDivide(dotOf(y, picture.rows * 4, screenHeight), 4); };
  int left = floorDivide(dotOf(text.x, picture.columns * 2, screenWidth), 2);
  int top = rowOf(text.y), bottom = rowOf(text.y + height - 1), middle = rowOf(text.y + height / 2);
  // For a box wholly above or below the picture this leaves top past bottom, so the loop finds no
  // row.
  if (top < 0) top = 0;
  if (bottom > picture.rows - 1) bottom = picture.rows - 1;
  auto distance = [middle](int r) { return r > middle ? r - middle : middle - r; };
  int bestRow = -1, bestHidden = 0;
  for (int row = top; row <= bottom; ++row) {
    int hidden = 0;
    for (int column = left; column < left + length; ++column) {
      if (column < 0 || column >= picture.columns) continue;
      const Cell& cell = cellAt(picture, column, row);
      // Covering one text cell costs 1000, covering twenty dotted cells only 20.
      hidden += cell.text ? hiddenText : cell.character != blank ? 1 : 0;
    }
    if (bestRow < 0 || hidden < bestHidden ||
        (hidden == bestHidden && distance(row) < distance(bestRow))) {
      bestRow = row;
      bestHidden = hidden;
    }
  }
  if (bestRow < 0) return;  // off the screen
  for (int i = 0; i < length; ++i) {
    int column = left + i;
    if (column < 0 || column >= picture.columns) continue;
    auto c = static_cast<unsigned char>(text.text[static_cast<std::size_t>(i)]);
    // Each byte takes one cell, and bytes outside printable ASCII show as a question mark.
    char32_t shown = c >= 0x20 && c < 0x7F ? c : U'?';
    cellAt(picture, column, bestRow) = {shown, text.colour, true};
  }
}

// Three bytes at most, enough up to U+FFFF; U+2800 becomes E2 A0 80.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Compares squared RGB distances; on a tie the lower index stays.
int nearestTerminalColour(Rgb rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const Rgb& t = terminalColours[static_cast<std::size_t>(i)];
    long dr = rgb.r - t.r, dg = rgb.g - t.g, db = rgb.b - t.b;
    long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

CellPicture composeCellPicture(const GraphicsScreen& screen, int columns, int rows) {
  columns = std::clamp(columns, 1, maxCellColumns);
  rows = std::clamp(rows, 1, maxCellRows);
  CellPicture picture{columns, rows, {}};
  picture.cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
                       Cell{blank, 0, false});
  drawDots(picture, screen);
  // From the top down, so that a label finds its row before a title below it.
  std::vector<const PlacedText*> texts;
  for (const PlacedText& text : screen.texts) texts.push_back(&text);
  // Stable, so texts with the same y are placed in their order on the screen.
  std::stable_sort(texts.begin(), texts.end(),
                   [](const PlacedText* a, const PlacedText* b) { return a->y < b->y; });
  for (const PlacedText* text : texts) placeText(picture, *text);
  return picture;
}

std::string cellPictureBytes(const CellPicture& picture, const std::array<Rgb, 16>& palette) {
  std::string out = "\033[0;40m";  // colour 0 is black
  // No colour is -1, so the first cell that isn't blank always sets one.
  int current = -1;                // the foreground in effect
  for (int row = 0; row < picture.rows; ++row) {
    out += "\033[";
    out += std::to_string(row + 1);
    out += ";1H";
    for (int column = 0; column < picture.columns; ++column) {
      const Cell& cell = picture.cells[static_cast<std::size_t>(row * picture.columns + column)];
      // A blank shows no foreground, so it needs no colour change.
      if (cell.character != blank) {
        int colour = nearestTerminalColour(palette[cell.colour]);
        if (colour != current) {
          out += "\033[";
          // Colours 0 to 7 are codes 30 to 37 and 8 to 15 are 90 to 97; colour 9 gives 91.
          out += std::to_string(colour < 8 ? 30 + colour : 90 + colour - 8);
          out += 'm';
          current = colour;
        }
      }
      appendUtf8(out, cell.character);
    }
  }
  out += "\033[0m\033[";  // the cursor waits on the row below the picture
  out += std::to_string(picture.rows + 1);
  out += ";1H";
  return out;
}
