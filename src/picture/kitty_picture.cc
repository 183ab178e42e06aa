/*
 * Base64-codes the whole PNG first, then cuts the text into escape-coded chunks, so the padding
 * can only come in the last one.
 */
#include "picture/kitty_picture.h"

#include <cstdint>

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
    // The n bytes of a group fill n + 1 digits, and '=' the rest: the single byte 0x4D gives the
    // group 0x4D0000, digits 19 and 16, so "TQ==".
    for (std::size_t k = 0; k < 4; ++k)
      out += k <= n ? digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

std::string kittyPictureBytes(std::string_view png, CellPlacement cells, bool scaledToCells) {
  std::string encoded = base64(png);
  std::string out;
  std::size_t at = 0;
  // Runs once even for empty input, which still sends a closing m=0 chunk.
  do {
    std::size_t length =
        encoded.size() - at < kittyChunkSize ? encoded.size() - at : kittyChunkSize;
    // Decides m: 5000 base64 bytes go as 4096 with m=1, then 904 with m=0.
    bool more = at + length < encoded.size();
    out += "\033_G";
    if (at == 0) {
      // PNG data sent here and shown at once, scaled to the cells or at its
      // own size; the cursor stays.
      out += "a=T,f=100,i=";
      out += kittyImageId;
      if (scaledToCells)
        out += ",c=" + std::to_string(cells.columns) + ",r=" + std::to_string(cells.rows);
      out += ",C=1,";
    }
    out += more ? "q=2,m=1;" : "q=2,m=0;";
    out.append(encoded, at, length);
    out += "\033\\";
    at += length;
  } while (at < encoded.size());
  // Terminal rows count from 1, so 24 rows of picture put the cursor on row 25.
  out += "\033[" + std::to_string(cells.rows + 1) + ";1H";
  return out;
}
