// The process's own set-up: what holds for the whole process, whatever
// streams and terminal it later uses. A port supplies it.
#ifndef VARNIX_HOST_START_H
#define VARNIX_HOST_START_H

// Called first in main (and by whatever runs the program inside itself),
// before any stream is written or any real expression evaluated; calling it
// again changes nothing. From then on a write that the system refuses (a
// pipe whose reader has gone, a file that may grow no further) is refused
// by writeAll and reported by the program, rather than ending it there; and
// the x87 unit, where the program's arithmetic uses it, works at a 64-bit
// significand, rounding to nearest.
void startHost();

#endif
