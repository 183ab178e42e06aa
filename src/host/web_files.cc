// Files in a web page and under node (emscripten): emscripten's own file
// system with its POSIX calls (in the page it holds the embedded font, under
// node it is the machine's), and the program's path from the host object.
#include <emscripten.h>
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

// The path written into `buffer` as UTF-8 with its NUL; its length in bytes.
EM_JS(int, hostProgramPath, (char* buffer, int capacity), {
  return stringToUTF8(Module.varnixHost.programPath(), buffer, capacity);
});

}  // namespace

std::string programPath() {
  std::string path(4096, '\0');
  const int n = hostProgramPath(path.data(), static_cast<int>(path.size()));
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size() - 1) return {};  // cut short
  path.resize(static_cast<std::size_t>(n));
  return path;
}

bool isFolderSeparator(char c) {
  return c == '/';
}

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
  // Only a regular file is read: a FIFO, a device, a directory counts as
  // missing (under node these are the machine's own).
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
