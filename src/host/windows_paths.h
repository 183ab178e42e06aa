// Paths as the Windows host hands them on.
#ifndef VARNIX_HOST_WINDOWS_PATHS_H
#define VARNIX_HOST_WINDOWS_PATHS_H

#include <string>

// A path as the system gave it, without the prefix of its long form
// ("\\?\C:\..." becomes "C:\...", "\\?\UNC\server\..." becomes
// "\\server\..."), so that folders may be added to it with either separator.
std::string withoutLongPathPrefix(std::string path);

#endif
