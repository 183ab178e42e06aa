// Files on Windows: paths in UTF-8 here, in UTF-16 for the system, so that
// a folder of any name works; the program's path from GetModuleFileNameW.
#include <windows.h>

#include <algorithm>

#include "host/files.h"
#include "host/windows_paths.h"

namespace {

// Empty where the text is no valid UTF-8: no file has that name.
std::wstring wideOf(const std::string& text) {
  if (text.empty()) return {};
  int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                     static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), length);
  return wide;
}

// Empty where the name holds UTF-16 that is not valid (a lone surrogate).
std::string utf8Of(const std::wstring& wide) {
  if (wide.empty()) return {};
  int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(),
                                     static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                        text.data(), length, nullptr, nullptr);
  return text;
}

// Closes the handle however the reading ends.
struct FileHandle {
  HANDLE handle;
  ~FileHandle() {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
};

// Paths are at most 32767 UTF-16 units long.
constexpr DWORD longestPath = 32768;

}  // namespace

std::string programPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return withoutLongPathPrefix(utf8Of(path));
    }
    if (path.size() >= longestPath) return {};
    path.resize(path.size() * 2);  // cut short: the buffer was too small
  }
}

std::size_t lastFolderSeparator(std::string_view path) {
  return path.find_last_of("\\/");
}

bool isRegularFile(const std::string& path) {
  std::wstring wide = wideOf(path);
  if (wide.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool readRegularFile(const std::string& path, std::size_t limit,
                     std::vector<std::uint8_t>& content) {
  content.clear();
  std::wstring wide = wideOf(path);
  if (wide.empty()) return false;
  // A folder cannot be opened this way; a pipe or a device (the console
  // among them) is opened but is no file on a disk.
  const FileHandle file{::CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.handle == INVALID_HANDLE_VALUE || ::GetFileType(file.handle) != FILE_TYPE_DISK)
    return false;
  BY_HANDLE_FILE_INFORMATION information{};
  LARGE_INTEGER size{};
  if (!::GetFileInformationByHandle(file.handle, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      !::GetFileSizeEx(file.handle, &size) || size.QuadPart < 0 ||
      static_cast<std::uint64_t>(size.QuadPart) > limit)
    return false;
  content.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < content.size()) {  // a file that shrinks meanwhile is read as far as it goes
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(file.handle, content.data() + done, want, &n, nullptr)) {
      content.clear();
      return false;
    }
    if (n == 0) break;
    done += n;
  }
  content.resize(done);
  return true;
}
