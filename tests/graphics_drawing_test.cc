// The drawing rules of the screen record, checked pixel by pixel.
#include <gtest/gtest.h>

#include <string>

#include "driver/font_search.h"
#include "graphics/screen.h"
#include "support/graphics_scene.h"

namespace {

std::unique_ptr<GraphicsScreen> graphicsScreen() {
  auto screen = newScreen();
  EXPECT_TRUE(setVideoMode(*screen, graphicsMode));
  return screen;
}

int drawnPixels(const GraphicsScreen& screen) {
  int n = 0;
  for (std::uint8_t c : screen.pixels) n += c != 0;
  return n;
}

struct LineCase {
  const char* what;
  int x0, y0, x1, y1;
  const char* shown;  // the 6 x 6 pixels at the origin
};

// Expected: in each column (row, for a steep line) the pixel nearest the exact
// line; where the exact line passes half-way, the one further down (right).
const LineCase lineCases[] = {
    {"horizontal", 1, 2, 5, 2,
     "......\n"
     "......\n"
     ".#####\n"
     "......\n"
     "......\n"
     "......\n"},
    {"vertical", 3, 0, 3, 5,
     "...#..\n"
     "...#..\n"
     "...#..\n"
     "...#..\n"
     "...#..\n"
     "...#..\n"},
    {"diagonal", 0, 0, 5, 5,
     "#.....\n"
     ".#....\n"
     "..#...\n"
     "...#..\n"
     "....#.\n"
     ".....#\n"},
    {"rising diagonal", 0, 5, 5, 0,
     ".....#\n"
     "....#.\n"
     "...#..\n"
     "..#...\n"
     ".#....\n"
     "#.....\n"},
    // exact y at x = 2 is 0.5: rounds down the screen to 1
    {"shallow", 0, 0, 4, 1,
     "##....\n"
     "..###.\n"
     "......\n"
     "......\n"
     "......\n"
     "......\n"},
    // exact y at x = 1 is 1.5 and at x = 3 is 0.5
    {"shallow rising", 0, 2, 4, 0,
     "....#.\n"
     "..##..\n"
     "##....\n"
     "......\n"
     "......\n"
     "......\n"},
    // exact x at y = 2 is 0.5: rounds right to 1
    {"steep", 0, 0, 1, 4,
     "#.....\n"
     "#.....\n"
     ".#....\n"
     ".#....\n"
     ".#....\n"
     "......\n"},
    // exact x = 2 + 3y/5: 2, 2.6, 3.2, 3.8, 4.4, 5
    {"steep, three columns", 2, 0, 5, 5,
     "..#...\n"
     "...#..\n"
     "...#..\n"
     "....#.\n"
     "....#.\n"
     ".....#\n"},
    {"single pixel", 4, 3, 4, 3,
     "......\n"
     "......\n"
     "......\n"
     "....#.\n"
     "......\n"
     "......\n"},
};

TEST(LineTo, DrawsBothEndsTheSameInEitherDirection) {
  for (const LineCase& c : lineCases) {
    for (bool reversed : {false, true}) {
      auto screen = graphicsScreen();
      int fromX = reversed ? c.x1 : c.x0, fromY = reversed ? c.y1 : c.y0;
      int toX = reversed ? c.x0 : c.x1, toY = reversed ? c.y0 : c.y1;
      moveTo(*screen, static_cast<std::int16_t>(fromX), static_cast<std::int16_t>(fromY));
      lineTo(*screen, static_cast<std::int16_t>(toX), static_cast<std::int16_t>(toY));
      EXPECT_EQ(art(*screen, 0, 0, 6, 6), c.shown) << c.what << (reversed ? ", reversed" : "");
      EXPECT_EQ(screen->x, toX) << c.what;
      EXPECT_EQ(screen->y, toY) << c.what;
      EXPECT_EQ(pixelAt(*screen, 6, 6), 0) << c.what;
    }
  }
}

TEST(LineTo, ContinuesFromTheEndOfTheLastLine) {
  auto screen = graphicsScreen();
  moveTo(*screen, 1, 1);
  lineTo(*screen, 4, 1);
  lineTo(*screen, 4, 4);
  lineTo(*screen, 1, 4);
  lineTo(*screen, 1, 1);
  EXPECT_EQ(art(*screen, 0, 0, 6, 6),
            "......\n"
            ".####.\n"
            ".#..#.\n"
            ".#..#.\n"
            ".####.\n"
            "......\n");
}

TEST(LineTo, IsClippedAtTheScreenEdges) {
  auto screen = graphicsScreen();
  moveTo(*screen, -10, 2);
  lineTo(*screen, 3, 2);  // enters at the left edge
  moveTo(*screen, 636, 477);
  lineTo(*screen, 700, 541);  // leaves at the bottom-right corner
  moveTo(*screen, -500, -3);
  lineTo(*screen, 5000, -3);  // wholly above the screen
  EXPECT_EQ(art(*screen, 0, 0, 5, 4),
            ".....\n"
            ".....\n"
            "####.\n"
            ".....\n");
  EXPECT_EQ(art(*screen, 635, 475, 5, 5),
            ".....\n"
            ".....\n"
            ".#...\n"
            "..#..\n"
            "...#.\n");
  EXPECT_EQ(pixelAt(*screen, 639, 479), 0);  // (639, 480) is the next pixel of the line
  EXPECT_EQ(drawnPixels(*screen), 4 + 3);
  EXPECT_EQ(screen->x, 5000);
  EXPECT_EQ(screen->y, -3);
}

TEST(LineTo, FromCornerToCornerOfTheCoordinateRange) {
  auto screen = graphicsScreen();
  moveTo(*screen, -32768, -32768);
  lineTo(*screen, 32767, 32767);
  EXPECT_EQ(drawnPixels(*screen), 480);  // (k, k) for every row of the screen
  EXPECT_NE(pixelAt(*screen, 0, 0), 0);
  EXPECT_NE(pixelAt(*screen, 479, 479), 0);
  EXPECT_EQ(pixelAt(*screen, 480, 479), 0);
}

// The mark of a data point: the box (x - 2, y - 2)-(x + 2, y + 2) filled.
// Pixel centres at doubled distances u, v in {0, 2, 4} from the midpoint are
// inside when u² + v² <= 5²: all but the four corners (4, 4).
constexpr const char* markDisc =
    ".......\n"
    "..###..\n"
    ".#####.\n"
    ".#####.\n"
    ".#####.\n"
    "..###..\n"
    ".......\n";

TEST(DrawEllipse, TheMarkOfADataPointIsAFiveByFiveDisc) {
  auto screen = graphicsScreen();
  moveTo(*screen, 7, 8);
  drawEllipse(*screen, ellipseFilled, 10 - 2, 10 - 2, 10 + 2, 10 + 2);
  EXPECT_EQ(art(*screen, 7, 7, 7, 7), markDisc);
  EXPECT_EQ(drawnPixels(*screen), 21);
  EXPECT_EQ(screen->x, 7);  // the position does not move
  EXPECT_EQ(screen->y, 8);

  auto reversed = graphicsScreen();  // the corners in the other order
  drawEllipse(*reversed, ellipseFilled, 12, 12, 8, 8);
  EXPECT_EQ(art(*reversed, 7, 7, 7, 7), markDisc);
}

TEST(DrawEllipse, OutlineAndWideBox) {
  auto ring = graphicsScreen();
  drawEllipse(*ring, ellipseOutline, 8, 8, 12, 12);
  EXPECT_EQ(art(*ring, 7, 7, 7, 7),
            ".......\n"
            "..###..\n"
            ".#...#.\n"
            ".#...#.\n"
            ".#...#.\n"
            "..###..\n"
            ".......\n");
  // A 7 x 4 box: w = 7, h = 4; u²·16 + v²·49 <= 784 keeps |u| <= 4 on the
  // rows v = ±3 and every pixel on the rows v = ±1.
  auto wide = graphicsScreen();
  drawEllipse(*wide, ellipseFilled, 1, 1, 7, 4);
  EXPECT_EQ(art(*wide, 0, 0, 9, 6),
            ".........\n"
            "..#####..\n"
            ".#######.\n"
            ".#######.\n"
            "..#####..\n"
            ".........\n");
  auto other = graphicsScreen();  // any control but 2 and 3 draws nothing
  drawEllipse(*other, 1, 1, 1, 7, 4);
  drawEllipse(*other, 0, 1, 1, 7, 4);
  EXPECT_EQ(drawnPixels(*other), 0);
}

TEST(DrawEllipse, LargeDiscIsSymmetricAndTouchesEverySideOfItsBox) {
  const int x1 = 100, y1 = 50, x2 = 301, y2 = 150;  // even width, odd height
  for (std::int16_t control : {ellipseFilled, ellipseOutline}) {
    auto screen = graphicsScreen();
    drawEllipse(*screen, control, x1, y1, x2, y2);
    for (int y = 0; y < screenHeight; ++y)
      for (int x = 0; x < screenWidth; ++x) {
        bool drawn = pixelAt(*screen, x, y) != 0;
        bool inBox = x >= x1 && x <= x2 && y >= y1 && y <= y2;
        if (!inBox) {
          ASSERT_FALSE(drawn) << x << "," << y;
          continue;
        }
        ASSERT_EQ(drawn, pixelAt(*screen, x1 + x2 - x, y1 + y2 - y) != 0) << x << "," << y;
        ASSERT_EQ(drawn, pixelAt(*screen, x1 + x2 - x, y) != 0) << x << "," << y;
      }
    EXPECT_NE(pixelAt(*screen, x1, 100), 0);
    EXPECT_NE(pixelAt(*screen, x2, 100), 0);
    EXPECT_NE(pixelAt(*screen, 200, y1), 0);
    EXPECT_NE(pixelAt(*screen, 200, y2), 0);
    EXPECT_EQ(pixelAt(*screen, 200, 100) != 0, control == ellipseFilled);
  }
}

TEST(DrawEllipse, IsClippedAtTheScreenEdges) {
  auto screen = graphicsScreen();
  drawEllipse(*screen, ellipseFilled, -2, -2, 2, 2);
  drawEllipse(*screen, ellipseFilled, 637, 477, 641, 481);
  drawEllipse(*screen, ellipseFilled, -32768, -32768, 32767, 32767);  // covers the screen
  drawEllipse(*screen, ellipseOutline, -32768, -32768, 32767, 32767);
  auto corners = graphicsScreen();
  drawEllipse(*corners, ellipseFilled, -2, -2, 2, 2);
  drawEllipse(*corners, ellipseFilled, 637, 477, 641, 481);
  drawEllipse(*corners, ellipseFilled, 700, 10, 720, 30);  // wholly off the screen
  EXPECT_EQ(art(*corners, 0, 0, 4, 4),
            "###.\n"
            "###.\n"
            "##..\n"
            "....\n");
  EXPECT_EQ(art(*corners, 636, 476, 4, 4),
            "....\n"
            "..##\n"
            ".###\n"
            ".###\n");
  EXPECT_EQ(drawnPixels(*corners), 16);
  EXPECT_EQ(drawnPixels(*screen), screenPixels);  // the huge disc fills the whole screen
}

TEST(Colours, DrawInTheCurrentColourOnAScreenClearedToZero) {
  auto screen = graphicsScreen();
  EXPECT_EQ(screen->palette[9].r, 0x55);  // light blue
  EXPECT_EQ(screen->palette[9].b, 0xFF);
  EXPECT_EQ(screen->palette[14].g, 0xFF);  // yellow
  EXPECT_EQ(screen->palette[14].b, 0x55);
  moveTo(*screen, 4, 4);
  lineTo(*screen, 4, 4);  // the colour after the mode is set: 15
  moveTo(*screen, 0, 0);
  setColour(*screen, 9);
  lineTo(*screen, 2, 0);
  setColour(*screen, 14);
  drawEllipse(*screen, ellipseFilled, 0, 1, 2, 3);  // a 3 x 3 box: even its corners are inside
  setColour(*screen, 16 + 12);                      // only the low four bits count
  moveTo(*screen, 3, 0);
  lineTo(*screen, 3, 3);
  EXPECT_EQ(colourArt(*screen, 0, 0, 5, 5),
            "999c.\n"
            "eeec.\n"
            "eeec.\n"
            "eeec.\n"
            "....f\n");
  EXPECT_TRUE(setVideoMode(*screen, graphicsMode));  // the mode again clears the screen
  EXPECT_EQ(drawnPixels(*screen), 0);
  EXPECT_EQ(screen->colour, 15);
}

TEST(VideoMode, NothingIsDrawnOutsideTheGraphicsMode) {
  auto screen = newScreen();
  moveTo(*screen, 0, 0);
  lineTo(*screen, 5, 5);  // before the mode was ever set
  drawEllipse(*screen, ellipseFilled, 0, 0, 4, 4);
  EXPECT_EQ(drawnPixels(*screen), 0);
  EXPECT_EQ(screen->x, 5);
  EXPECT_FALSE(setVideoMode(*screen, 12));  // not a mode of this screen
  EXPECT_FALSE(screen->graphics);
  EXPECT_TRUE(setVideoMode(*screen, graphicsMode));
  EXPECT_EQ(screen->x, 0);
  moveTo(*screen, 5, 5);
  lineTo(*screen, 5, 5);
  EXPECT_EQ(drawnPixels(*screen), 1);
  EXPECT_TRUE(setVideoMode(*screen, startupMode));
  lineTo(*screen, 50, 6);
  screen->fonts = {testFont()};
  screen->font = 0;
  outputText(*screen, "x");
  EXPECT_EQ(drawnPixels(*screen), 1);
}

// A font of two glyphs 3 and 2 pixels wide, 3 high, by hand.
RasterFont twoGlyphFont() {
  RasterFont font;
  font.face = "tiny";
  font.pixelHeight = 3;
  font.averageWidth = 3;
  font.firstChar = 'A';
  font.lastChar = 'B';
  font.defaultChar = 1;  // B stands in for every other character
  font.glyphWidths = {3, 2};
  font.glyphOffsets = {0, 9};
  font.pixels = {0, 1, 0,  //
                 1, 0, 1,  //
                 1, 1, 1,  //
                 1, 1,     //
                 1, 0,     //
                 1, 1};
  return font;
}

TEST(OutputText, DrawsGlyphsFromTheCurrentPositionInTheCurrentColour) {
  auto screen = graphicsScreen();
  screen->fonts = {twoGlyphFont()};
  screen->font = 0;
  setColour(*screen, 12);
  moveTo(*screen, 1, 1);
  outputText(*screen, "ABz");  // z: the default glyph
  EXPECT_EQ(colourArt(*screen, 0, 0, 9, 5),
            ".........\n"
            "..c.cccc.\n"
            ".c.cc.c..\n"
            ".ccccccc.\n"
            ".........\n");
  EXPECT_EQ(screen->x, 1);
  ASSERT_EQ(screen->texts.size(), 1u);
  EXPECT_EQ(screen->texts[0].text, "ABz");
  EXPECT_EQ(screen->texts[0].width, 7);
  EXPECT_EQ(screen->texts[0].height, 3);
  EXPECT_EQ(screen->texts[0].colour, 12);

  moveTo(*screen, 637, 478);  // clipped at the corner
  outputText(*screen, "AA");
  EXPECT_EQ(art(*screen, 636, 477, 4, 3),
            "....\n"
            "..#.\n"
            ".#.#\n");
}

TEST(OutputText, WithoutAFontNothingIsDrawn) {
  auto screen = graphicsScreen();
  EXPECT_EQ(registerFontFile(*screen, "no-such-font-file.fon"), 0);
  EXPECT_EQ(setFont(*screen, "t'helv'h18w9"), -1);
  moveTo(*screen, 10, 10);
  outputText(*screen, "Generation");
  EXPECT_EQ(drawnPixels(*screen), 0);
  EXPECT_TRUE(screen->texts.empty());
}

}  // namespace
