// The PNG writer, read back by the system's zlib: the fuzz data's first byte
// gives the picture's width and its palette's start, the rest its pixels. The
// file must be a signature and the four chunks IHDR, PLTE, IDAT and IEND,
// each with the right CRC, and its pixels must inflate to exactly the
// picture's rows. The compressor alone must also give back any bytes whole.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "memory_files.h"
#include "picture/png_encoder.h"

namespace {

std::uint32_t read32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

std::uint32_t systemCrc(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The zlib stream inflated by the system's zlib, which also checks its
// Adler-32; false when it is not one whole stream of exactly `expected` bytes.
bool inflateAll(std::string_view stream, std::size_t expected, std::string& out) {
  out.assign(expected + 1, '\0');  // one byte more shows a stream that is too long
  uLongf length = static_cast<uLongf>(out.size());
  uLong used = static_cast<uLong>(stream.size());
  int result = ::uncompress2(reinterpret_cast<Bytef*>(out.data()), &length,
                             reinterpret_cast<const Bytef*>(stream.data()), &used);
  if (result != Z_OK || used != stream.size() || length != expected) return false;
  out.resize(length);
  return true;
}

struct Chunk {
  std::string_view type, data;
};

// The chunks after the signature, each checked against its length and CRC.
std::vector<Chunk> readChunks(std::string_view png) {
  require(png.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8), "no PNG signature");
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at < png.size()) {
    require(png.size() - at >= 12, "a chunk cut short");
    std::uint32_t length = read32(png, at);
    require(length <= png.size() - at - 12, "a chunk longer than the file");
    std::string_view typeAndData = png.substr(at + 4, 4 + length);
    require(read32(png, at + 8 + length) == systemCrc(typeAndData), "a chunk's CRC is wrong");
    chunks.push_back({typeAndData.substr(0, 4), typeAndData.substr(4)});
    at += 12 + length;
  }
  return chunks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // The compressor alone, on any bytes.
  std::string back;
  require(inflateAll(zlibCompress(bytes), bytes.size(), back) && back == bytes,
          "the zlib stream does not inflate to the bytes compressed");
  require(crc32(bytes) == systemCrc(bytes), "the CRC differs from the system's");

  // A picture: width 1 to 64, as many rows as the pixels fill (at least one).
  IndexedPicture picture{};
  picture.width = 1 + data[0] % 64;
  const std::size_t width = static_cast<std::size_t>(picture.width);
  picture.height =
      static_cast<int>(bytes.size() / width + (bytes.size() % width != 0 || bytes.empty()));
  const std::size_t height = static_cast<std::size_t>(picture.height);
  picture.pixels.assign(width * height, 0);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    picture.pixels[i] = static_cast<std::uint8_t>(bytes[i]) & 0x0F;
  std::array<Rgb, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    auto v = static_cast<std::uint8_t>(data[0] * 37 + i * 53);
    palette[i] = {v, static_cast<std::uint8_t>(v ^ 0x5A), static_cast<std::uint8_t>(255 - v)};
  }

  const std::string png = encodePng(picture, palette);
  std::vector<Chunk> chunks = readChunks(png);
  require(chunks.size() == 4 && chunks[0].type == "IHDR" && chunks[1].type == "PLTE" &&
              chunks[2].type == "IDAT" && chunks[3].type == "IEND",
          "not the chunks IHDR, PLTE, IDAT, IEND");

  const std::string_view header = chunks[0].data;
  require(header.size() == 13, "an IHDR of the wrong length");
  require(read32(header, 0) == width && read32(header, 4) == height, "the wrong size in IHDR");
  require(header.substr(8) == std::string_view("\x08\x03\x00\x00\x00", 5),
          "not 8-bit palette colour, deflate, no filter method, no interlace");

  std::string colours;
  for (const Rgb& rgb : palette)
    colours += {static_cast<char>(rgb.r), static_cast<char>(rgb.g), static_cast<char>(rgb.b)};
  require(chunks[1].data == colours, "the palette differs");
  require(chunks[3].data.empty(), "an IEND with data");

  std::string rows;
  require(inflateAll(chunks[2].data, (width + 1) * height, rows),
          "the pixel data does not inflate to the picture's rows");
  for (std::size_t y = 0; y < height; ++y) {
    require(rows[y * (width + 1)] == '\0', "a row filter other than none");
    for (std::size_t x = 0; x < width; ++x)
      require(
          static_cast<std::uint8_t>(rows[y * (width + 1) + 1 + x]) == picture.pixels[y * width + x],
          "a pixel differs");
  }
  return 0;
}
