// A refused write's system error code as the errno value Linux gives for
// the same cause, so that the program's message is the same.
#ifndef VARNIX_HOST_WINDOWS_WRITE_ERRORS_H
#define VARNIX_HOST_WINDOWS_WRITE_ERRORS_H

int errnoOfWriteError(unsigned long error);

#endif
