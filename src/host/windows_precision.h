// The x87 unit's precision for a program that 64-bit Windows started.
#ifndef VARNIX_HOST_WINDOWS_PRECISION_H
#define VARNIX_HOST_WINDOWS_PRECISION_H

// Sets the x87 unit to a 64-bit significand, rounding to nearest, whatever
// the system started the program with: 64-bit Windows starts a program at
// 53 bits. The exception masks stay as they are.
void setExtendedPrecision();

#endif
