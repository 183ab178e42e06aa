// The PNG picture in the terminal graphics protocol's escape-coded chunks:
// the bytes sent for our picture, placed at the top-left cell.
#ifndef VARNIX_PICTURE_KITTY_PICTURE_H
#define VARNIX_PICTURE_KITTY_PICTURE_H

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kittyChunkSize = 4096;  // base64 bytes in one chunk, at most

struct CellPlacement {
  int columns, rows;
};

// The PNG file `png` sent as our picture, placed at the cursor, which is to
// be on the top-left cell, over `cells`: scaled by the terminal to them, or
// without `scaledToCells` at its own size, which covers them; then the
// cursor on the row below it, where the window has one (`rowBelow`). Every
// chunk asks the terminal not to answer, so no reply reaches the input.
std::string kittyPictureBytes(std::string_view png, CellPlacement cells, bool scaledToCells,
                              bool rowBelow = true);

// private, for the tests
std::string base64(std::string_view bytes);

#endif
