// Files through the POSIX calls open(2), fstat(2), read(2) and stat(2): the
// POSIX host's, and the web host's too, whose file system emscripten gives
// through the same calls (in the page it holds the embedded font, under node
// it is the machine's).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/files.h"

namespace {

// Closes the descriptor however the reading ends.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::size_t lastFolderSeparator(std::string_view path) {
  return path.rfind('/');
}

bool pathExists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

bool readRegularFile(const std::string& path, std::size_t limit,
                     std::vector<std::uint8_t>& content) {
  content.clear();
  // Opened without blocking, for a FIFO would wait for a writer, and without
  // becoming our terminal; only a regular file is read: a FIFO, a device
  // (the keyboard among them), a directory or a socket counts as missing.
  const OpenFile file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  struct stat status {};
  if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > limit) return false;
  content.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < content.size()) {  // a file that shrinks meanwhile is read as far as it goes
    const ssize_t n = ::read(file.fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      content.clear();
      return false;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  content.resize(done);
  return true;
}
