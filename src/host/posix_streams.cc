// The streams on a POSIX system: descriptors, write(2), read(2) and select(2).
#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "host/streams.h"

namespace {

// A terminal without line input (non-canonical) and with VMIN 0 answers a
// read with 0 bytes while nothing has been typed: no end of input yet.
bool answersWithoutBytes(int fd) {
  termios modes{};
  return ::tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ICANON) == 0 && modes.c_cc[VMIN] == 0;
}

// How a wait for a stream ended.
enum class Wait { ready, timedOut, interrupted, failed };

// Waits until `fd` can be read (or written), for at most `waitMs`, or
// without end for a negative `waitMs`. A stream that has hung up or failed
// counts as ready: its read or write then tells. Waits are select's, not
// poll's: macOS's poll takes no devices and answers a terminal at once with
// POLLNVAL.
Wait waitFor(int fd, bool writing, int waitMs) {
  if (fd < 0 || fd >= FD_SETSIZE) return Wait::failed;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(fd, &set);
  timeval limit{waitMs / 1000, (waitMs % 1000) * 1000};
  int ready = ::select(fd + 1, writing ? nullptr : &set, writing ? &set : nullptr, nullptr,
                       waitMs < 0 ? nullptr : &limit);
  if (ready > 0) return Wait::ready;
  if (ready == 0) return Wait::timedOut;
  return errno == EINTR ? Wait::interrupted : Wait::failed;
}

// Waits until the input can be read; false when it never can again.
bool waitUntilReadable(int fd) {
  for (;;) {
    Wait wait = waitFor(fd, false, -1);
    if (wait != Wait::interrupted) return wait == Wait::ready;
  }
}

StreamRead readWaiting(int fd, char* buffer, std::size_t capacity) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, capacity);
    if (n > 0) return {static_cast<std::size_t>(n), false};
    if (n < 0 && errno == EINTR) continue;
    // Input that does not block, or a terminal that answers at once: wait
    // for the bytes, unless the terminal has gone.
    bool noByteYet = n < 0 ? errno == EAGAIN : answersWithoutBytes(fd);
    if (noByteYet && waitUntilReadable(fd)) continue;
    return {0, true};  // end of file, or a device that can no longer be read
  }
}

// Waits for at most `waitMs`, for what is left of it again when a signal cut
// the wait short, then reads what has come.
StreamRead readWithin(int fd, char* buffer, std::size_t capacity, int waitMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    int left = waitMs;
    if (waitMs > 0) {
      auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (rest.count() <= 0) return {0, false};
      left = static_cast<int>(rest.count());
    }
    Wait wait = waitFor(fd, false, left);
    if (wait == Wait::interrupted) continue;
    if (wait != Wait::ready) return {0, false};
    ssize_t n = ::read(fd, buffer, capacity);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return {0, true};
    return {static_cast<std::size_t>(n), false};
  }
}

}  // namespace

bool isTerminal(int stream) {
  return ::isatty(stream) == 1;
}

int openControllingTerminal() {
  for (;;) {
    int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != EINTR) return fd >= 0 ? fd : noStream;
  }
}

void closeStream(int stream) {
  if (stream >= 0) ::close(stream);
}

bool writeAll(int stream, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(stream, data, length);
    if (n > 0) {
      data += n;
      length -= static_cast<std::size_t>(n);
    } else if (n == 0) {
      return true;  // merely short: not reported
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN) {
      waitFor(stream, true, -1);
    } else {
      return false;
    }
  }
  return true;
}

StreamRead readStream(int stream, char* buffer, std::size_t capacity, int waitMs) {
  return waitMs == waitForever ? readWaiting(stream, buffer, capacity)
                               : readWithin(stream, buffer, capacity, waitMs);
}
