#include "graphics/font.h"

#include <algorithm>
#include <optional>

namespace {

// What an option text asks for; an option left out asks for nothing.
struct FontRequest {
  std::optional<std::string_view> face;
  std::optional<long> height, width;
};

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// A size after `h` or `w`: one or more digits; huge values saturate, as no
// font is that large.
bool readSize(std::string_view text, std::size_t& at, std::optional<long>& size) {
  const std::size_t start = at;
  long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = value > 1'000'000 ? value : value * 10 + (text[at] - '0');
  size = value;
  return at > start;
}

// t'name' the face, h and w each with a number the height and width; other
// characters are options this reader does not use and are passed over.
bool parseRequest(std::string_view text, FontRequest& request) {
  for (std::size_t at = 0; at < text.size();) {
    const char option = lower(text[at++]);
    if (option == 't') {
      if (at >= text.size() || text[at] != '\'') return false;
      const std::size_t close = text.find('\'', at + 1);
      if (close == std::string_view::npos) return false;
      request.face = text.substr(at + 1, close - at - 1);
      at = close + 1;
    } else if (option == 'h' || option == 'w') {
      if (!readSize(text, at, option == 'h' ? request.height : request.width)) return false;
    }
  }
  return true;
}

bool matches(const RasterFont& font, const FontRequest& request) {
  return (!request.face || sameName(font.face, *request.face)) &&
         (!request.height || *request.height == font.pixelHeight) &&
         (!request.width || *request.width == font.averageWidth);
}

}  // namespace

int selectFont(const std::vector<RasterFont>& fonts, std::string_view options) {
  FontRequest request;
  if (!parseRequest(options, request)) return -1;
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (matches(fonts[i], request)) return static_cast<int>(i);
  return -1;
}

int glyphIndex(const RasterFont& font, unsigned char c) {
  const int glyphs = static_cast<int>(std::min(font.glyphWidths.size(), font.glyphOffsets.size()));
  int index = c - font.firstChar;
  if (c < font.firstChar || c > font.lastChar) index = font.defaultChar;
  return index >= 0 && index < glyphs ? index : -1;
}
