// Sixel graphics: a picture as a control string the terminal draws.
#ifndef VARNIX_PICTURE_SIXEL_H
#define VARNIX_PICTURE_SIXEL_H

#include <array>
#include <string>

#include "graphics/screen.h"
#include "picture/reduced_picture.h"

// The picture at the cursor, square pixels, one colour register per palette
// entry; every pixel is painted, colour 0 included. With a `factor` above 1
// the picture is drawn with every pixel a factor x factor block (the bytes
// of encoding enlargePicture(picture, factor)), without building that picture.
std::string encodeSixel(const IndexedPicture& picture, const std::array<Rgb, 16>& palette,
                        int factor = 1);

#endif
