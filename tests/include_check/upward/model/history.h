// A model header that reaches up into the plot: the include check must
// name this file and line.
#include "base/real.h"
#include "plot/plot.h"
