// The raster that shows itself: it reaches the console and the display
// above it; the include check must name both lines.
#include "base/real.h"
#include "console/console.h"
#include "display/screen_display.h"
