#include "host/windows_parts.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "base/platform.h"

void setExtendedPrecision() {
#if VARNIX_X87
  // Precision control (bits 8-9) 11: 64 bits; rounding control (bits 10-11)
  // 00: to nearest, ties to even.
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<std::uint16_t>((control & ~0x0F00u) | 0x0300u);
  __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}

std::size_t takeConsoleInput(ConsoleLines& lines, std::string_view data) {
  if (lines.ended) return 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (!lines.midLine && data[i] == consoleEndOfFile) {
      lines.ended = true;
      return i;
    }
    // The console ends a line with CR LF, or with CR alone without line input.
    lines.midLine = data[i] != '\r' && data[i] != '\n';
  }
  return data.size();
}

int errnoOfWriteError(unsigned long error) {
  switch (error) {
    case ERROR_BROKEN_PIPE:         // the reader has gone
    case ERROR_NO_DATA:             // the pipe is being closed
    case ERROR_PIPE_NOT_CONNECTED:  // and has been
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:  // no such stream: started with it closed
    case ERROR_ACCESS_DENIED:   // a stream not open for writing
      return EBADF;
    default:
      return EIO;
  }
}

std::size_t consoleWriteLength(const char* data, std::size_t length, std::size_t limit) {
  if (length <= limit) return length;
  // A continuation byte (10xxxxxx) at the cut belongs to a sequence begun
  // before it, at most three bytes back; bytes that are no UTF-8 are cut anywhere.
  auto continues = [data](std::size_t i) {
    return (static_cast<unsigned char>(data[i]) & 0xC0) == 0x80;
  };
  std::size_t cut = limit;
  for (int back = 0; back < 3 && cut > 0 && continues(cut); ++back) --cut;
  return cut == 0 || continues(cut) ? limit : cut;
}

std::string withoutLongPathPrefix(std::string path) {
  constexpr std::string_view longForm = "\\\\?\\";
  constexpr std::string_view longNetworkForm = "\\\\?\\UNC\\";
  if (path.starts_with(longNetworkForm)) return "\\\\" + path.substr(longNetworkForm.size());
  if (path.starts_with(longForm)) return path.substr(longForm.size());
  return path;
}
