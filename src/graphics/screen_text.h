// Fonts and text on the graphics screen.
#ifndef VARNIX_GRAPHICS_SCREEN_TEXT_H
#define VARNIX_GRAPHICS_SCREEN_TEXT_H

#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/screen.h"

// Makes the fonts of a font file's image available (readFonts); the number
// of fonts found.
int registerFonts(GraphicsScreen& screen, std::span<const std::uint8_t> image);

// Selects the font that options such as "t'helv'h18w9" name; its index or -1.
int setFont(GraphicsScreen& screen, std::string_view options);

// The text in the current font and colour, its first character's top-left
// corner at the current position, which stays. Without a font nothing is drawn.
void outputText(GraphicsScreen& screen, std::string_view text);

#endif
