// A raster that reads its font file itself.
#include "base/real.h"
#include "host/files.h"
