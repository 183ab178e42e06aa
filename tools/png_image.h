// A minimal PNG writer: 8-bit palette images in uncompressed deflate blocks.
#ifndef VARNIX_TOOLS_PNG_IMAGE_H
#define VARNIX_TOOLS_PNG_IMAGE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PaletteImage {
  int width, height;
  std::vector<std::uint8_t> pixels;  // palette indices, row by row
  std::vector<std::array<std::uint8_t, 3>> palette;
};

// The PNG file of the image.
std::string encodePng(const PaletteImage& image);

#endif
