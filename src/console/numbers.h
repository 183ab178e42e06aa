// Numbers on the console: Iw and Fw.d shown, integer and real field texts read.
#ifndef VARNIX_CONSOLE_NUMBERS_H
#define VARNIX_CONSOLE_NUMBERS_H

#include <cstdint>
#include <string_view>

#include "base/real.h"

enum class ConsoleError : std::uint8_t {
  None,
  InvalidInteger,
  IntegerOverflow,
  InvalidReal,
  OutOfRange,
  EndOfInput,
  LineTooLong,
  OutputRefused,
};

// Writes exactly `width` characters into `out`: the value right-justified,
// or `width` asterisks when it does not fit.
void formatInteger(char* out, int width, std::int32_t value);

// As formatInteger, for the stored value rounded to `decimals` places,
// halves away from zero, with no leading zero and no sign on a zero.
void formatFixed(char* out, int width, int decimals, Real value);

// Field texts arrive with blanks and tabs already dropped.
ConsoleError parseInteger(std::string_view text, std::int32_t& value);
ConsoleError parseFixed(std::string_view text, int decimals, Real& value);

#endif
