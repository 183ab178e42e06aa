/*
 * Turns the marked rows of a test into the bytes expected from the console, and turns bytes into
 * readable text when a comparison fails.
 */
#include "support/text.h"

#include <cstdio>

std::string blanks(std::string_view shown) {
  std::string text;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // The mark is two bytes in UTF-8, hence the extra step of i below.
    if (shown.compare(i, 2, "\xC2\xB7") == 0) {
      text += ' ';
      ++i;
    } else {
      text += shown[i];
    }
  }
  return text;
}

std::string lines(std::initializer_list<std::string_view> rows) {
  std::string text;
  bool first = true;
  for (std::string_view row : rows) {
    if (!first) text += "\r\n";
    text += blanks(row);
    first = false;
  }
  return text;
}

std::string visible(std::string_view bytes) {
  std::string text;
  // Unsigned, so that byte 0xC2 prints as \xc2 and not sign-extended.
  for (unsigned char c : bytes) {
    if (c == '\r') text += "\\r";
    else if (c == '\n') text += "\\n\n";
    else if (c < 32 || c >= 127) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      text += escape;
    } else text += static_cast<char>(c);
  }
  return text;
}
