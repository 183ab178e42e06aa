/*
 * Finds a named font file by listing the paths where it may lie and taking the first that exists.
 * findFontFile walks the list from fontCandidates, which asks the system for the running program's
 * path only when the caller passes none.
 */
#include "plot/font_search.h"

#include <sys/stat.h>
#include <unistd.h>

#ifndef VARNIX_FONT_FROM_BIN
#define VARNIX_FONT_FROM_BIN "../share/varnix"
#endif

namespace {

// The path of the running program's file, or empty where the system does not tell.
std::string runningProgram() {
  std::string path(4096, '\0');
  // readlink cuts a long path silently and adds no terminator, so a result that fills the buffer
  // counts as unknown.
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

bool exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

}  // namespace

std::vector<std::string> fontCandidates(std::string_view fileName, std::string programPath) {
  std::vector<std::string> candidates{std::string(fileName)};
  if (fileName.find('/') != std::string_view::npos) return candidates;
  if (programPath.empty()) programPath = runningProgram();
  std::size_t slash = programPath.rfind('/');
  if (slash == std::string::npos) return candidates;
  std::string folder = programPath.substr(0, slash + 1);  // with its trailing slash
  candidates.push_back(folder + std::string(fileName));
  // For a.fon and /opt/bin/prog this adds /opt/bin/../share/varnix/a.fon, after /opt/bin/a.fon.
  candidates.push_back(folder + VARNIX_FONT_FROM_BIN "/" + std::string(fileName));
  return candidates;
}

std::string findFontFile(std::string_view fileName, const std::string& programPath) {
  for (const std::string& candidate : fontCandidates(fileName, programPath))
    if (exists(candidate)) return candidate;
  // The result alone does not tell whether the file exists.
  return std::string(fileName);
}
