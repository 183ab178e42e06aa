/*
 * Gives the fuzz targets a console made of in-memory files, and the checks they make on what was
 * written there. A target loads its bytes first, which also clears the results of the previous
 * input, then runs the code under test on the descriptors and reads back sizes and tails. The
 * three descriptors are shared by the whole process, so their contents and offsets carry over
 * until the next load or rewind. A failed system call aborts just as a failed check does.
 */
#include "memory_files.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int memoryFile(const char* name) {
  int fd = ::memfd_create(name, 0);
  require(fd >= 0, "memfd_create failed");
  return fd;
}

}  // namespace

MemoryFiles& memoryFiles() {
  static MemoryFiles files{memoryFile("input"), memoryFile("output"), memoryFile("error")};
  return files;
}

void loadInput(MemoryFiles& files, const std::uint8_t* bytes, std::size_t size) {
  for (int fd : {files.input, files.output, files.error}) {
    // Truncating leaves the file offset where it was, so without the seek the next write would
    // land past the start and leave a gap of zero bytes.
    require(::ftruncate(fd, 0) == 0, "ftruncate failed");
    require(::lseek(fd, 0, SEEK_SET) == 0, "lseek failed");
  }
  std::size_t done = 0;
  // A write may take fewer bytes than asked, so it is repeated from where the last one stopped.
  while (done < size) {
    ssize_t n = ::write(files.input, bytes + done, size - done);
    require(n > 0, "write to the input file failed");
    done += static_cast<std::size_t>(n);
  }
  require(::lseek(files.input, 0, SEEK_SET) == 0, "lseek failed");
}

void rewindInput(MemoryFiles& files) {
  for (int fd : {files.output, files.error}) {
    if (fileSize(fd) != 0) require(::ftruncate(fd, 0) == 0, "ftruncate failed");
    require(::lseek(fd, 0, SEEK_SET) == 0, "lseek failed");
  }
  require(::lseek(files.input, 0, SEEK_SET) == 0, "lseek failed");
}

void openMemoryConsole(Console& console, const MemoryFiles& files) {
  openConsole(console, files.input, files.output, files.error);
  // Ending by exception lets a target catch the status and go on in the same process.
  console.out.exitProcess = throwProgramExit;
}

std::size_t fileSize(int fd) {
  struct stat s {};
  require(::fstat(fd, &s) == 0, "fstat failed");
  return static_cast<std::size_t>(s.st_size);
}

std::string fileTail(int fd, std::size_t count) {
  std::size_t size = fileSize(fd);
  // The comparison keeps the unsigned subtraction from wrapping when the file is shorter than
  // `count`.
  std::size_t from = size > count ? size - count : 0;
  std::string text(size - from, '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    // Reading by position leaves the descriptor's offset alone, so later output still goes where
    // it would have gone.
    ssize_t n =
        ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(from + done));
    require(n > 0, "pread failed");
    done += static_cast<std::size_t>(n);
  }
  return text;
}

void require(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

bool isRuntimeErrorReport(std::string_view report) {
  constexpr std::string_view start = "\r\nrun-time error V1";
  if (report.substr(0, start.size()) != start) return false;
  if (report.size() < 2 || report.substr(report.size() - 2) != "\r\n") return false;
  std::size_t lines = 0;
  // Line breaks are counted, each search starting past the two bytes of the last one. A second
  // line of error text would make four and be refused.
  for (std::size_t at = report.find("\r\n"); at != std::string_view::npos;
       at = report.find("\r\n", at + 2))
    ++lines;
  return lines == 3;  // the leading break, the code line, the text line
}
