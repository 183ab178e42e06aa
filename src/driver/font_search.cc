/*
 * Turns a font file's name into a list of paths, takes the first that exists and passes its bytes
 * to the font reader, with an unreadable file becoming an empty image.
 */
#include "driver/font_search.h"

#include <cstddef>
#include <cstdint>

#include "graphics/screen_text.h"
#include "host/files.h"

#ifndef VARNIX_FONT_FROM_BIN
#define VARNIX_FONT_FROM_BIN "../share/varnix"
#endif

namespace {

constexpr std::size_t maxFontFileSize = std::size_t{16} << 20;

// The whole file, or nothing when it cannot be read as a regular file.
std::vector<std::uint8_t> fontImage(const std::string& path) {
  std::vector<std::uint8_t> image;
  if (!readRegularFile(path, maxFontFileSize, image)) image.clear();
  return image;
}

}  // namespace

std::vector<std::string> fontCandidates(std::string_view fileName, std::string programPath) {
  std::vector<std::string> candidates{std::string(fileName)};
  if (lastFolderSeparator(fileName) != std::string_view::npos) return candidates;
  // The leading :: is needed, since the parameter hides the function of the same name.
  if (programPath.empty()) programPath = ::programPath();
  std::size_t slash = lastFolderSeparator(programPath);
  if (slash == std::string::npos) return candidates;
  std::string folder = programPath.substr(0, slash + 1);  // with its trailing slash
  candidates.push_back(folder + std::string(fileName));
  // For a program at /opt/bin/varnix the default gives /opt/bin/../share/varnix/ followed by the
  // file name.
  candidates.push_back(folder + VARNIX_FONT_FROM_BIN "/" + std::string(fileName));
  return candidates;
}

std::string findFontFile(std::string_view fileName, const std::string& programPath) {
  for (const std::string& candidate : fontCandidates(fileName, programPath))
    if (pathExists(candidate)) return candidate;
  // Callers need no separate case for a missing file: reading this path fails and yields an empty
  // image.
  return std::string(fileName);
}

std::vector<RasterFont> readFontFile(const char* path) {
  return readFonts(fontImage(path));
}

int registerFontFile(GraphicsScreen& screen, std::string_view fileName) {
  return registerFonts(screen, fontImage(findFontFile(fileName)));
}
