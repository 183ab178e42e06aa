// Reading what a program sends in the PNG graphics protocol, independent of
// the sender, and reading PNG files with decoders that are not ours.
#ifndef VARNIX_TESTS_SUPPORT_KITTY_STREAM_H
#define VARNIX_TESTS_SUPPORT_KITTY_STREAM_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KittyChunk {
  std::string keys;     // between "ESC _ G" and ';'
  std::string payload;  // between ';' and ESC backslash, still base64
};

struct KittyTransmission {
  std::string error;  // empty when every chunk was read to its end
  std::vector<KittyChunk> chunks;
  std::string data;     // the payloads joined and decoded
  std::size_t end = 0;  // where the last chunk ends in the bytes read
};

// The first run of "ESC _ G" chunks in `bytes` that starts with an a=T
// command, up to and including its chunk with m=0.
KittyTransmission readKittyTransmission(std::string_view bytes);

// Base64 decoding (RFC 4648, padding required); false on a malformed text.
bool decodeBase64(std::string_view text, std::string& out);

struct ReadPng {
  bool readerFound;   // false: the reader is not installed here
  std::string fault;  // what the reader objected to; empty when it read the file
  int width = 0, height = 0;
  std::string palette;               // "rrggbb,rrggbb,..."
  std::vector<std::uint8_t> pixels;  // palette indices, row by row
};

// The PNG file as read by Python's zlib and a reader of the chunks and row
// filters written for the tests (tests/support/png_read.py); the files of a
// list by one reader.
ReadPng readPngWithPython(std::string_view png);
std::vector<ReadPng> readPngsWithPython(const std::vector<std::string>& pngs);

// Each zlib stream as Python's zlib inflates it, all by one reader;
// "<fault> ..." for one it cannot. Sets `found` false when python3 is not
// installed.
std::vector<std::string> inflateWithPython(const std::vector<std::string>& streams, bool& found);

// pngcheck's verdict on the file, or on each file of a list checked by one
// pngcheck: empty when it finds no error. Sets `found` false when pngcheck is
// not installed.
std::string pngcheckFaults(std::string_view png, bool& found);
std::vector<std::string> pngcheckFaults(const std::vector<std::string>& pngs, bool& found);

#endif
