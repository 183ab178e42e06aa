// The parts of the Windows host that are plain computation, apart from the
// calls into the system so that they are tested on their own.
#ifndef VARNIX_HOST_WINDOWS_PARTS_H
#define VARNIX_HOST_WINDOWS_PARTS_H

// Sets the x87 unit to a 64-bit significand, rounding to nearest, whatever
// the system started the program with: 64-bit Windows starts a program at
// 53 bits. The exception masks stay as they are.
void setExtendedPrecision();

#endif
