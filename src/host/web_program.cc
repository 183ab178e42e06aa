// Where the program is in a web page and under node: its path from the host
// object. The files themselves are read through emscripten's POSIX calls
// (posix_files.cc).
#include <emscripten.h>

#include "host/files.h"

namespace {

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
