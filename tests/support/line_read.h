// The line the console's reader took last, for tests that look at it.
#ifndef VARNIX_TESTS_SUPPORT_LINE_READ_H
#define VARNIX_TESTS_SUPPORT_LINE_READ_H

#include <string_view>

#include "console/console.h"

// The first characters (at most lineCapacity) of the line readLine took last.
inline std::string_view lineRead(const Console& console) {
  return {console.line, console.lineLength};
}

#endif
