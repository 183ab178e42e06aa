/*
 * Matches the prefixes in exact case; any other path, even an empty one, comes back unchanged.
 */
#include "host/windows_paths.h"

#include <string_view>

std::string withoutLongPathPrefix(std::string path) {
  constexpr std::string_view longForm = "\\\\?\\";
  constexpr std::string_view longNetworkForm = "\\\\?\\UNC\\";
  // Tested first, because it also begins with `longForm`.
  if (path.starts_with(longNetworkForm)) return "\\\\" + path.substr(longNetworkForm.size());
  if (path.starts_with(longForm)) return path.substr(longForm.size());
  return path;
}
