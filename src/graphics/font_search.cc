/*
 * Lists candidate paths for a font file in order of preference, then returns the first that names
 * a regular file.
 */
#include "graphics/font_search.h"

#include "host/files.h"

#ifndef VARNIX_FONT_FROM_BIN
#define VARNIX_FONT_FROM_BIN "../share/varnix"
#endif

std::vector<std::string> fontCandidates(std::string_view fileName, std::string programPath) {
  std::vector<std::string> candidates{std::string(fileName)};
  if (lastFolderSeparator(fileName) != std::string_view::npos) return candidates;
  if (programPath.empty()) programPath = ::programPath();
  std::size_t slash = lastFolderSeparator(programPath);
  // Without a folder in the program's path, only the working folder is left to search.
  if (slash == std::string::npos) return candidates;
  std::string folder = programPath.substr(0, slash + 1);  // with its trailing slash
  candidates.push_back(folder + std::string(fileName));
  // With the default macro, program /opt/bin/app and file a.fon give
  // /opt/bin/../share/varnix/a.fon.
  candidates.push_back(folder + VARNIX_FONT_FROM_BIN "/" + std::string(fileName));
  return candidates;
}

std::string findFontFile(std::string_view fileName, const std::string& programPath) {
  for (const std::string& candidate : fontCandidates(fileName, programPath))
    if (isRegularFile(candidate)) return candidate;
  return std::string(fileName);
}
