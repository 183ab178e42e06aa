#include "host/windows_console_text.h"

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
