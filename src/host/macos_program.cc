// Where the program is on macOS, which has no /proc: the path it was started
// from as the loader tells it, made into the real file's path (as Linux's
// /proc/self/exe gives it), so that a link to the program in a folder on
// PATH still finds the font beside the real program or in ../share/varnix.
#include <mach-o/dyld.h>
#include <stdlib.h>

#include <cstdint>

#include "host/files.h"

std::string programPath() {
  std::uint32_t size = 1024;
  std::string path(size, '\0');
  if (::_NSGetExecutablePath(path.data(), &size) != 0) {  // too short: size is now enough
    path.assign(size, '\0');
    if (::_NSGetExecutablePath(path.data(), &size) != 0) return {};
  }
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string result(real);
  ::free(real);
  return result;
}
