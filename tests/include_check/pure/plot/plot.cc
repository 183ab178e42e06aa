// A plot that shows itself and waits for its line.
#include "graphics/screen.h"
#include "display/screen_display.h"
#include "console/console.h"
