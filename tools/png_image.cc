/*
 * Builds a complete PNG in memory as one string. The encoder assembles header, palette and pixel
 * rows as plain byte strings, and each passes through the chunk writer, which adds its length and
 * CRC. Pixel rows are first wrapped in a zlib stream without compression, so output is slightly
 * larger than the raw indices.
 */
#include "png_image.h"

#include <cstddef>

namespace {

// Starting at `from` lets a caller checksum the tail of a string still being built.
std::uint32_t crc32(const std::string& bytes, std::size_t from) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i)
    c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Reducing at every step keeps both sums below 65521, so each fits its 16-bit half; the single
// byte 97 gives 0x00620062.
std::uint32_t adler32(const std::string& bytes) {
  std::uint32_t a = 1, b = 0;
  for (char c : bytes) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// length, type, data, and the CRC of type and data
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, so the CRC leaves the length out.
  std::size_t start = out.size();
  out += type;
  out += data;
  put32(out, crc32(out, start));
}

// A zlib stream of stored deflate blocks, at most 65535 bytes each.
std::string storedZlib(const std::string& raw) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  // Runs at least once, so empty input still gets a final block; 65536 bytes become blocks of
  // 65535 and 1.
  do {
    std::size_t length = raw.size() - at < 65535 ? raw.size() - at : 65535;
    bool last = at + length == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    // The length's complement follows it, low byte first: length 5 is written 05 00 FA FF.
    out += static_cast<char>(~length & 0xFF);
    out += static_cast<char>((~length >> 8) & 0xFF);
    out.append(raw, at, length);
    at += length;
  } while (at < raw.size());
  put32(out, adler32(raw));
  return out;
}

}  // namespace

std::string encodePng(const PaletteImage& image) {
  std::string out = "\x89PNG\r\n\x1A\n";
  std::string header;
  put32(header, static_cast<std::uint32_t>(image.width));
  put32(header, static_cast<std::uint32_t>(image.height));
  header += '\x08';        // bit depth
  header += '\x03';        // palette colour
  header.append(3, '\0');  // deflate, adaptive filters, no interlace
  chunk(out, "IHDR", header);
  std::string palette;
  for (const auto& rgb : image.palette)
    for (std::uint8_t level : rgb) palette += static_cast<char>(level);
  chunk(out, "PLTE", palette);
  std::string raw;  // each row: filter type 0, then its indices
  // `pixels` must hold at least width times height entries.
  for (int y = 0; y < image.height; ++y) {
    raw += '\0';
    for (int x = 0; x < image.width; ++x)
      raw += static_cast<char>(image.pixels[static_cast<std::size_t>(y * image.width + x)]);
  }
  chunk(out, "IDAT", storedZlib(raw));
  chunk(out, "IEND", "");
  return out;
}
