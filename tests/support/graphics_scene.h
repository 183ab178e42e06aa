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

#endif
