#include "picture/png_encoder.h"

#include <cstddef>
#include <vector>

namespace {

constexpr int windowSize = 32768;  // how far back a reference may reach
constexpr int minMatch = 3;
constexpr int maxMatch = 258;
constexpr int maxChainSteps = 64;  // earlier places tried for one match; bounds the time
constexpr int hashBits = 15;
constexpr int endOfBlock = 256;

// Deflate's length and distance codes: the first value of each and its extra bits.
constexpr int lengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int lengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int distanceBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int distanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits packed from the least significant end of each byte, as deflate reads them.
struct BitWriter {
  std::string& out;
  std::uint32_t pending = 0;
  int count = 0;
};

void putBits(BitWriter& w, std::uint32_t value, int bits) {
  w.pending |= value << w.count;
  w.count += bits;
  while (w.count >= 8) {
    w.out += static_cast<char>(w.pending & 0xFF);
    w.pending >>= 8;
    w.count -= 8;
  }
}

// A Huffman code goes out from its most significant bit.
void putCode(BitWriter& w, std::uint32_t code, int bits) {
  std::uint32_t reversed = 0;
  for (int i = 0; i < bits; ++i) reversed |= ((code >> i) & 1) << (bits - 1 - i);
  putBits(w, reversed, bits);
}

void flushBits(BitWriter& w) {
  if (w.count > 0) w.out += static_cast<char>(w.pending & 0xFF);
  w.pending = 0;
  w.count = 0;
}

// A literal byte or length symbol in the fixed literal/length code.
void putSymbol(BitWriter& w, int symbol) {
  if (symbol < 144)
    putCode(w, 0x30 + symbol, 8);
  else if (symbol < 256)
    putCode(w, 0x190 + (symbol - 144), 9);
  else if (symbol < 280)
    putCode(w, symbol - 256, 7);
  else
    putCode(w, 0xC0 + (symbol - 280), 8);
}

void putMatch(BitWriter& w, int length, int distance) {
  int l = 28;
  while (lengthBase[l] > length) --l;
  putSymbol(w, 257 + l);
  putBits(w, static_cast<std::uint32_t>(length - lengthBase[l]), lengthExtra[l]);
  int d = 29;
  while (distanceBase[d] > distance) --d;
  putCode(w, static_cast<std::uint32_t>(d), 5);  // the fixed distance code: five bits
  putBits(w, static_cast<std::uint32_t>(distance - distanceBase[d]), distanceExtra[d]);
}

std::uint32_t hashAt(std::string_view bytes, std::size_t at) {
  std::uint32_t v = static_cast<std::uint8_t>(bytes[at]) |
                    static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8 |
                    static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 16;
  return (v * 2654435761u) >> (32 - hashBits);
}

// The raw deflate data: one final block with the fixed codes. Each place is
// found again through a chain of earlier places with the same three bytes.
void deflateFixed(std::string_view bytes, std::string& out) {
  BitWriter w{out};
  putBits(w, 1, 1);  // the final block
  putBits(w, 1, 2);  // fixed codes
  std::vector<int> head(std::size_t{1} << hashBits, -1);
  std::vector<int> previous(windowSize, -1);  // by place modulo the window
  std::size_t size = bytes.size();
  auto insert = [&](std::size_t at) {
    if (at + minMatch > size) return;
    std::uint32_t h = hashAt(bytes, at);
    previous[at % windowSize] = head[h];
    head[h] = static_cast<int>(at);
  };
  std::size_t at = 0;
  while (at < size) {
    int bestLength = 0, bestDistance = 0;
    if (at + minMatch <= size) {
      std::size_t limit = size - at < maxMatch ? size - at : maxMatch;
      int candidate = head[hashAt(bytes, at)];
      for (int step = 0; step < maxChainSteps && candidate >= 0; ++step) {
        std::size_t from = static_cast<std::size_t>(candidate);
        if (from >= at || at - from > windowSize) break;  // stale, or out of reach
        std::size_t length = 0;
        while (length < limit && bytes[from + length] == bytes[at + length]) ++length;
        if (static_cast<int>(length) > bestLength) {
          bestLength = static_cast<int>(length);
          bestDistance = static_cast<int>(at - from);
          if (length == limit) break;
        }
        candidate = previous[from % windowSize];
      }
    }
    if (bestLength >= minMatch) {
      putMatch(w, bestLength, bestDistance);
      for (int k = 0; k < bestLength; ++k) insert(at + static_cast<std::size_t>(k));
      at += static_cast<std::size_t>(bestLength);
    } else {
      putSymbol(w, static_cast<std::uint8_t>(bytes[at]));
      insert(at);
      ++at;
    }
  }
  putSymbol(w, endOfBlock);
  flushBits(w);
}

std::uint32_t adler32(std::string_view bytes) {
  std::uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    // 5552 bytes are the most that keep the sums within 32 bits between reductions.
    std::size_t end = bytes.size() - i < 5552 ? bytes.size() : i + 5552;
    for (; i < end; ++i) {
      a += static_cast<std::uint8_t>(bytes[i]);
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return b << 16 | a;
}

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// Length, type, data, and the CRC of type and data.
void putChunk(std::string& out, std::string_view type, std::string_view data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t start = out.size();
  out += type;
  out += data;
  put32(out, crc32(std::string_view(out).substr(start)));
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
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
  for (char byte : bytes) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string zlibCompress(std::string_view bytes) {
  std::string out = "\x78\x01";  // deflate with a 32 KiB window, no dictionary
  deflateFixed(bytes, out);
  put32(out, adler32(bytes));
  return out;
}

std::string encodePng(const IndexedPicture& picture, const std::array<Rgb, 16>& palette) {
  std::string out = "\x89PNG\r\n\x1A\n";
  std::string header;
  put32(header, static_cast<std::uint32_t>(picture.width));
  put32(header, static_cast<std::uint32_t>(picture.height));
  header += '\x08';        // bits per pixel
  header += '\x03';        // palette colour
  header.append(3, '\0');  // deflate, adaptive filters, no interlace
  putChunk(out, "IHDR", header);
  std::string colours;
  for (const Rgb& rgb : palette) {
    colours += static_cast<char>(rgb.r);
    colours += static_cast<char>(rgb.g);
    colours += static_cast<char>(rgb.b);
  }
  putChunk(out, "PLTE", colours);
  std::string rows;  // each row: filter type 0 (none), then its colour indices
  auto width = static_cast<std::size_t>(picture.width);
  rows.reserve((width + 1) * static_cast<std::size_t>(picture.height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
    rows += '\0';
    rows.append(reinterpret_cast<const char*>(picture.pixels.data() + y * width), width);
  }
  putChunk(out, "IDAT", zlibCompress(rows));
  putChunk(out, "IEND", "");
  return out;
}

std::string screenPng(const GraphicsScreen& screen) {
  IndexedPicture image{screenWidth, screenHeight, {}};
  image.pixels.assign(screen.pixels.begin(), screen.pixels.end());
  return encodePng(image, screen.palette);
}
