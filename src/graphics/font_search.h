// Where the plot's font file is found: in the working folder, next to the
// program, or where an installation of the program puts it.
#ifndef VARNIX_GRAPHICS_FONT_SEARCH_H
#define VARNIX_GRAPHICS_FONT_SEARCH_H

#include <string>
#include <string_view>
#include <vector>

// The places a font file named without a folder is looked for, in order: the
// working folder, the program's own folder, and the installed font folder
// relative to the program's. A name with a folder is its only place.
// `programPath` is the program's file; empty: that of the running process.
std::vector<std::string> fontCandidates(std::string_view fileName, std::string programPath = {});

// The first of the candidates that is a regular file (even one that turns
// out damaged); a FIFO, a device or a folder of that name is passed over
// without being opened. The file name itself when none is.
std::string findFontFile(std::string_view fileName, const std::string& programPath = {});

#endif
