// The streams on a POSIX system: descriptors, write(2), read(2) and poll(2).
#include <fcntl.h>
#include <poll.h>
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

// Waits until the input can be read; false when it never can again (hung up).
bool waitUntilReadable(int fd) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 && (p.revents & POLLIN) != 0;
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

// Polls for at most `waitMs`, for what is left of it again when a signal cut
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
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {0, false};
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
      pollfd p{stream, POLLOUT, 0};
      ::poll(&p, 1, -1);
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
