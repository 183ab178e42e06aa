#include "display/kitty_graphics.h"

#include <algorithm>
#include <cstdint>

static_assert(kittyQuery.find("i=31,") != std::string_view::npos &&
                  kittyTakeBack.find(",i=31,") != std::string_view::npos && kittyImageId == "31",
              "one image id throughout");

namespace {

constexpr int assumedCellWidth = 1, assumedCellHeight = 2;  // when the pixels are not told

long long roundedQuotient(long long numerator, long long denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

}  // namespace

bool isKittyReply(std::string_view answer, bool& ok) {
  ok = false;
  if (answer.empty() || answer.front() != 'G') return false;
  std::size_t semicolon = answer.find(';');
  if (semicolon == std::string_view::npos) return false;
  std::string_view keys = answer.substr(1, semicolon - 1);
  bool ours = false;
  for (std::size_t start = 0;;) {
    std::size_t comma = keys.find(',', start);
    std::string_view key =
        keys.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (key.substr(0, 2) == "i=" && key.substr(2) == kittyImageId) ours = true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  ok = ours && answer.substr(semicolon + 1) == "OK";
  return ours;
}

CellPlacement fitPictureInCells(const TerminalDisplay& display, int width, int height) {
  long long columns = display.columns > 0 ? display.columns : 1;
  long long rows = display.rows > 1 ? display.rows - 1 : 1;
  // A cell's width and height over a common denominator (columns x rows).
  long long cellWidth = assumedCellWidth, cellHeight = assumedCellHeight;
  if (display.pixelWidth > 0 && display.pixelHeight > 0 && display.rows > 0) {
    cellWidth = static_cast<long long>(display.pixelWidth) * display.rows;
    cellHeight = static_cast<long long>(display.pixelHeight) * columns;
  }
  // The picture is width / height as wide as high; which side of the room binds?
  if (columns * cellWidth * height <= rows * cellHeight * width) {
    long long r = roundedQuotient(columns * cellWidth * height, cellHeight * width);
    return {static_cast<int>(columns), static_cast<int>(std::clamp(r, 1LL, rows))};
  }
  long long c = roundedQuotient(rows * cellHeight * width, cellWidth * height);
  return {static_cast<int>(std::clamp(c, 1LL, columns)), static_cast<int>(rows)};
}

PictureSize kittyPictureSize(const TerminalDisplay& display, CellPlacement cells, int width,
                             int height) {
  if (display.pixelWidth <= 0 || display.pixelHeight <= 0 || display.columns <= 0 ||
      display.rows <= 0)
    return {width, height};
  long long coveredWidth =
      static_cast<long long>(cells.columns) * display.pixelWidth / display.columns;
  long long coveredHeight = static_cast<long long>(cells.rows) * display.pixelHeight / display.rows;
  return {static_cast<int>(std::clamp<long long>(coveredWidth, 1, width)),
          static_cast<int>(std::clamp<long long>(coveredHeight, 1, height))};
}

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
    for (std::size_t k = 0; k < 4; ++k)
      out += k <= n ? digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

std::string kittyPictureBytes(std::string_view png, CellPlacement cells) {
  std::string encoded = base64(png);
  std::string out = "\033[H";
  std::size_t at = 0;
  do {
    std::size_t length =
        encoded.size() - at < kittyChunkSize ? encoded.size() - at : kittyChunkSize;
    bool more = at + length < encoded.size();
    out += "\033_G";
    if (at == 0) {
      // PNG data sent here, shown at once, scaled to the cells; the cursor stays.
      out += "a=T,f=100,i=";
      out += kittyImageId;
      out += ",c=" + std::to_string(cells.columns) + ",r=" + std::to_string(cells.rows) + ",C=1,";
    }
    out += more ? "q=2,m=1;" : "q=2,m=0;";
    out.append(encoded, at, length);
    out += "\033\\";
    at += length;
  } while (at < encoded.size());
  out += "\033[" + std::to_string(cells.rows + 1) + ";1H";
  return out;
}
