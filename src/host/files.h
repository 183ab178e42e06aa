// Files and the program's place. A port supplies every function declared
// here; paths are the system's own, in UTF-8 where it has a choice.
#ifndef VARNIX_HOST_FILES_H
#define VARNIX_HOST_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The path of the running program's file; empty where the system does not tell.
std::string programPath();

// The position of the last folder separator in `path`, or npos.
std::size_t lastFolderSeparator(std::string_view path);

// Does anything (a file, a folder, a device) exist at `path`?
bool pathExists(const std::string& path);

// The whole content of the regular file at `path`, at most `limit` bytes.
// False for anything else: a missing or unreadable file, a FIFO, a device,
// a folder, a file larger than `limit`. Opening never waits (for a FIFO's
// writer) and never makes the file the program's terminal; a file that
// shrinks meanwhile is read as far as it goes.
bool readRegularFile(const std::string& path, std::size_t limit,
                     std::vector<std::uint8_t>& content);

#endif
