#include "host/windows_write_errors.h"

#include <windows.h>

#include <cerrno>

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
