// The process's set-up in a web page and under node: nothing to do. No
// signal ends the program on a refused write, and the arithmetic is the
// software form.
#include "host/start.h"

void startHost() {}
