// A small sixel decoder, independent of the encoder, for checking pictures.
#ifndef VARNIX_TESTS_SUPPORT_SIXEL_DECODER_H
#define VARNIX_TESTS_SUPPORT_SIXEL_DECODER_H

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct DecodedSixel {
  std::string error;          // empty when the control string was read to its end
  int width = 0, height = 0;  // from the raster attributes
  std::vector<int> pixels;    // the register painted last at each pixel; -1 none
  std::array<std::array<int, 3>, 256> registers{};  // RGB in percent, as defined
  std::array<bool, 256> defined{};
};

// Decodes the first sixel control string (ESC P ... q ... ESC \) in `bytes`.
DecodedSixel decodeSixel(std::string_view bytes);

#endif
