// PNG files of pictures in the 16 screen colours: an 8-bit palette image,
// its pixels compressed as a zlib stream.
#ifndef VARNIX_PICTURE_PNG_ENCODER_H
#define VARNIX_PICTURE_PNG_ENCODER_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/screen.h"
#include "picture/reduced_picture.h"

// The PNG file of the picture; every pixel a colour index below 16.
std::string encodePng(const IndexedPicture& picture, const std::array<Rgb, 16>& palette);

// The whole screen, pixel for pixel, as a PNG file.
std::string screenPng(const GraphicsScreen& screen);

// private, for the tests

// `bytes` as a zlib stream: deflate blocks with the fixed codes, repeats
// found in the last 32 KiB taken as back references.
std::string zlibCompress(std::string_view bytes);

// The CRC-32 of PNG chunks (and of zip and gzip).
std::uint32_t crc32(std::string_view bytes);

#endif
