// The process's set-up on a POSIX system.
#include <signal.h>

#include "host/start.h"

// By default these would end the program by a signal, without the report.
// The x87 unit already starts at a 64-bit significand, rounding to nearest.
void startHost() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}
