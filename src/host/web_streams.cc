// The streams in a web page and under node (emscripten): the bytes go to and
// come from the JavaScript host object `Module.varnixHost`, which the page
// (its terminal) or the node start-up (the process's descriptors) supplies.
// A read that has to wait for the page awaits it: the program's stack is
// set aside meanwhile (ASYNCIFY), so the page goes on running.
#include <emscripten.h>

#include <cerrno>

#include "host/streams.h"

namespace {

// What the host object's write answers: 0 when every byte went, otherwise
// which error the system gave (the same numbers in the host objects).
constexpr int refusals[] = {0, EPIPE, ENOSPC, EFBIG, EBADF, EIO};

// Larger writes go in pieces of this size; lengths cross as JavaScript numbers.
constexpr std::size_t writePiece = std::size_t{1} << 20;

EM_JS(int, hostIsTerminal, (int stream), {
  return Module.varnixHost.isTerminal(stream) ? 1 : 0;
});

EM_JS(int, hostWrite, (int stream, const char* data, int length), {
  return Module.varnixHost.write(stream, HEAPU8.subarray(data, data + length));
});

// The bytes read (at most `capacity`), 0 when none came in time, -1 at the end.
EM_ASYNC_JS(int, hostRead, (int stream, char* buffer, int capacity, int waitMs), {
  const bytes = await Module.varnixHost.read(stream, capacity, waitMs);
  if (bytes === null) return -1;
  HEAPU8.set(bytes, buffer);  // HEAPU8 as it is after the wait: memory may have grown
  return bytes.length;
});

}  // namespace

bool isTerminal(int stream) {
  return hostIsTerminal(stream) == 1;
}

// The page's terminal is the program's own streams; under node a redirected
// program has none to open.
int openControllingTerminal() {
  return noStream;
}

void closeStream(int) {}

bool writeAll(int stream, const char* data, std::size_t length) {
  while (length > 0) {
    const std::size_t piece = length < writePiece ? length : writePiece;
    const int refusal = hostWrite(stream, data, static_cast<int>(piece));
    if (refusal != 0) {
      const int known = static_cast<int>(sizeof refusals / sizeof refusals[0]);
      errno = refusal > 0 && refusal < known ? refusals[refusal] : EIO;
      return false;
    }
    data += piece;
    length -= piece;
  }
  return true;
}

StreamRead readStream(int stream, char* buffer, std::size_t capacity, int waitMs) {
  constexpr std::size_t largest = 1 << 30;
  const int room = static_cast<int>(capacity < largest ? capacity : largest);
  const int n = hostRead(stream, buffer, room, waitMs < 0 ? waitForever : waitMs);
  if (n < 0) return {0, true};
  return {static_cast<std::size_t>(n), false};
}
