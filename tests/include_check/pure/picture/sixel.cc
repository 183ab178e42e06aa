// An encoder that looks at the window itself: the picture reaches the
// display above it.
#include "graphics/screen.h"
#include "display/terminal_window.h"
