// The plot's font file: where it is found (in the working folder, next to
// the program, or where an installation of the program puts it) and read.
#ifndef VARNIX_DRIVER_FONT_SEARCH_H
#define VARNIX_DRIVER_FONT_SEARCH_H

#include <string>
#include <string_view>
#include <vector>

#include "graphics/font.h"
#include "graphics/screen.h"

// The places a font file named without a folder is looked for, in order: the
// working folder, the program's own folder, and the installed font folder
// relative to the program's. A name with a folder is its only place.
// `programPath` is the program's file; empty: that of the running process.
std::vector<std::string> fontCandidates(std::string_view fileName, std::string programPath = {});

// The first of the candidates that exists (even one that turns out damaged);
// the file name itself when none does.
std::string findFontFile(std::string_view fileName, const std::string& programPath = {});

// readFonts of the file at `path`; empty when it is not a regular file (a
// FIFO, a device, a directory), cannot be read, or exceeds 16 MiB.
std::vector<RasterFont> readFontFile(const char* path);

// The fonts of the font file found for `fileName` registered on the screen
// (registerFonts); the number of fonts found, 0 when there is none.
int registerFontFile(GraphicsScreen& screen, std::string_view fileName);

#endif
