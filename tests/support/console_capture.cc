/*
 * Runs a console on three in-memory files, so that a test can supply its input and read back what
 * it wrote. captureConsole fills the input file before opening the console; the read functions may
 * then be called repeatedly, and closeCapture ends the use of the descriptors.
 */
#include "support/console_capture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

namespace {

int memoryFile(const char* name) {
  int fd = ::memfd_create(name, 0);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  return fd;
}

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    // pread takes its own offset, so the position at which the console goes on writing is not
    // moved.
    ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return text;
}

}  // namespace

CapturedConsole captureConsole(std::string_view input) {
  CapturedConsole captured;
  captured.inputFd = memoryFile("input");
  std::size_t done = 0;
  while (done < input.size()) {
    // A write may accept fewer bytes than asked, so it resumes after those already taken.
    ssize_t n = ::write(captured.inputFd, input.data() + done, input.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::lseek(captured.inputFd, 0, SEEK_SET);
  captured.outputFd = memoryFile("output");
  captured.errorFd = memoryFile("error");
  captured.console = std::make_unique<Console>();
  openConsole(*captured.console, captured.inputFd, captured.outputFd, captured.errorFd);
  captured.console->out.exitProcess = throwProgramExit;
  return captured;
}

std::string capturedOutput(CapturedConsole& captured) {
  flushOutput(*captured.console);
  return readAll(captured.outputFd);
}

std::string capturedError(CapturedConsole& captured) {
  return readAll(captured.errorFd);
}

void closeCapture(CapturedConsole& captured) {
  for (int fd : {captured.inputFd, captured.outputFd, captured.errorFd})
    if (fd >= 0) ::close(fd);
  captured.inputFd = captured.outputFd = captured.errorFd = -1;
}
