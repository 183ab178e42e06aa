/*
 * Recognises the terminal's graphics reply by splitting the keys between 'G' and the first ';' at
 * commas and looking for our image id.
 */
#include "display/kitty_graphics.h"

#include "escapes/sequences.h"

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
    if (key.substr(0, 2) == "i=" && key.substr(2) == sequence::kittyImageId) ours = true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // An error message still returns true with ok false, so takePiece drops the reply instead of
  // adding it to the typed bytes.
  ok = ours && answer.substr(semicolon + 1) == "OK";
  return ours;
}
