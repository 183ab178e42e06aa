/*
 * Turns the PNG bytes into base64 text, cuts that into chunks each closed by a string terminator,
 * and returns them as one string, with a cursor move last where asked.
 */
#include "picture/kitty_picture.h"

#include <cstdint>

#include "escapes/sequences.h"

std::string base64(std::string_view bytes) {
  static constexpr char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    // A group of n bytes gives n + 1 digits, then '=' up to four: the lone byte 'M' becomes
    // "TQ==".
    for (std::size_t k = 0; k < 4; ++k)
      out += k <= n ? digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

std::string kittyPictureBytes(std::string_view png, CellPlacement cells, bool scaledToCells,
                              bool rowBelow) {
  std::string encoded = base64(png);
  std::string out;
  std::size_t at = 0;
  do {
    // Empty input still passes here once and sends one empty chunk.
    std::size_t length =
        encoded.size() - at < kittyChunkSize ? encoded.size() - at : kittyChunkSize;
    // 5000 digits go as 4096 with `more` set, then 904 without.
    bool more = at + length < encoded.size();
    // The first chunk carries the picture, scaled to the cells or at its own size.
    sequence::kittyChunkStart(out, at == 0, scaledToCells ? cells.columns : 0, cells.rows, more);
    out.append(encoded, at, length);
    out += sequence::stringTerminator;
    at += length;
  } while (at < encoded.size());
  if (rowBelow) sequence::cursorTo(out, cells.rows + 1, 1);
  return out;
}
