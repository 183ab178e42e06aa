#include "console/input_stream.h"

#include <cstring>

#include "host/streams.h"

bool fillInputStream(InputStream& input) {
  if (input.endsWithBuffer) input.ended = true;  // end of file was typed
  if (input.ended) return false;
  if (input.start == input.end) input.start = input.end = 0;
  if (input.end == sizeof input.bytes) {
    std::memmove(input.bytes, input.bytes + input.start, input.end - input.start);
    input.end -= input.start;
    input.start = 0;
  }
  StreamRead read = readStream(input.fd, input.bytes + input.end, sizeof input.bytes - input.end);
  if (read.length == 0) {
    input.ended = true;  // end of file, or a device that can no longer be read
    return false;
  }
  input.end += read.length;
  return true;
}

void giveBackInput(InputStream& input, std::string_view bytes, bool endOfInput) {
  std::size_t held = input.end - input.start;
  std::memmove(input.bytes, input.bytes + input.start, held);
  std::size_t length = bytes.size();
  if (length > sizeof input.bytes - held) length = sizeof input.bytes - held;
  if (length > 0) std::memcpy(input.bytes + held, bytes.data(), length);
  input.start = 0;
  input.end = held + length;
  if (endOfInput) input.endsWithBuffer = true;
}

bool inputWaiting(const InputStream& input) {
  return input.start != input.end || input.ended || input.endsWithBuffer;
}
