// The window as the pictures are sized for it: what the system and the
// terminal say of it, kept to sizes a real window can have.
#ifndef VARNIX_PLOT_WINDOW_FIT_H
#define VARNIX_PLOT_WINDOW_FIT_H

#include "plot/terminal_display.h"

inline constexpr int mostCells = 65535;          // columns or rows
inline constexpr int mostPixelsPerCell = 1000;   // a cell's width or height

// The window with its cells kept to 1 .. mostCells each way and its pixels
// only where they give every cell 1 .. mostPixelsPerCell pixels each way:
// any other pixel size is a wrong answer, taken as none (0 x 0).
TerminalDisplay saneWindow(const TerminalDisplay& display);

// The window after a change of its size to `now`, where the system tells the
// cells but not the pixels: the cells keep the pixels they had `before`.
TerminalDisplay keepCellSize(const TerminalDisplay& before, const TerminalDisplay& now);

// A tenth of a size, but at least 1: the least a picture is reduced to.
int tenthOf(int size);

#endif
