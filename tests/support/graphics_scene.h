// A small asymmetric scene and a hand-made font for the graphics tests.
#ifndef VARNIX_TESTS_SUPPORT_GRAPHICS_SCENE_H
#define VARNIX_TESTS_SUPPORT_GRAPHICS_SCENE_H

#include <memory>
#include <string>

#include "graphics/font.h"
#include "graphics/screen.h"
#include "graphics/screen_text.h"

// Printable ASCII in glyphs 6 pixels wide and 10 high, each character's
// pattern taken from its code, so that no two look alike and none is symmetric.
RasterFont testFont();

// A fresh screen record, every field zero as in the program's state.
std::unique_ptr<GraphicsScreen> newScreen();

// Lines in three colours (one running off the screen), discs, and two texts
// in the test font, "Generation" at (270, 448) and "f(B)" at (30, 210). The
// graphics mode must already be set.
void drawTestScene(GraphicsScreen& screen);

// A rectangle of the screen, one text row per pixel row ended by '\n':
// '.' for colour 0, '#' for any other.
std::string art(const GraphicsScreen& screen, int left, int top, int width, int height);

// As art, but each drawn pixel shown as its colour in hexadecimal.
std::string colourArt(const GraphicsScreen& screen, int left, int top, int width, int height);

// A screen with the plot's frame and axes drawn on it, their texts in the
// repository's font or, `withFont` false, without any.
std::unique_ptr<GraphicsScreen> frameAndAxes(bool withFont = true);

// Every title and label of the plot, where the frame drawing puts it.
struct PlotLabel {
  int x, y;
  const char* text;
};
inline constexpr PlotLabel plotLabels[] = {
    {270, 448, "Generation"}, {30, 210, "f(B)"}, {104, 428, "0"},  {170, 428, "10"},
    {240, 428, "20"},         {310, 428, "30"},  {380, 428, "40"}, {450, 428, "50"},
    {520, 428, "60"},         {75, 12, "1.0"},   {75, 52, "0.9"},  {75, 92, "0.8"},
    {75, 132, "0.7"},         {75, 172, "0.6"},  {75, 212, "0.5"}, {75, 252, "0.4"},
    {75, 292, "0.3"},         {75, 332, "0.2"},  {75, 372, "0.1"}, {75, 412, "0.0"},
};

// The label alone, in the repository's font, on an empty screen.
std::unique_ptr<GraphicsScreen> labelAlone(const PlotLabel& label);

#endif
