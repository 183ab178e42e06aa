// The console's input as a stream of bytes: a buffer filled from the
// host's stream when it runs dry, read one byte at a time, into which bytes
// taken from the terminal by someone else can be given back. It knows
// nothing of lines.
#ifndef VARNIX_CONSOLE_INPUT_STREAM_H
#define VARNIX_CONSOLE_INPUT_STREAM_H

#include <cstddef>
#include <string_view>

// Every field zero but `fd` is a stream that has read nothing yet. The
// stream is the host's (host/streams.h): 0 the standard input.
struct InputStream {
  int fd;

  // private
  char bytes[8192];  // read from the stream and not yet taken
  std::size_t start;
  std::size_t end;
  bool ended;
  bool endsWithBuffer;  // end of file typed after the buffered bytes
};

// Reads more of the stream into the buffer; false at the end of the input.
bool fillInputStream(InputStream& input);

// The next byte, reading the stream when the buffer is empty; false at the
// end of the input.
inline bool nextInputByte(InputStream& input, char& c) {
  if (input.start == input.end && !fillInputStream(input)) return false;
  c = input.bytes[input.start++];
  return true;
}

// Adds `bytes` after the bytes still buffered, which were typed before
// them; with `endOfInput` the input ends once they are taken. What does not
// fit in the buffer is lost.
void giveBackInput(InputStream& input, std::string_view bytes, bool endOfInput);

// Does the stream hold bytes not yet taken, or know that the input has
// ended? Then the next byte comes without a wait.
bool inputWaiting(const InputStream& input);

#endif
