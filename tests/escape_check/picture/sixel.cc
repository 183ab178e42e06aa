/*
 * Puts a sixel introducer, ESC P with its parameters, into a string.
 */
#include "escapes/sequences.h"
std::string out = "\033P9;1;0q";
// The doubled backslash yields the visible characters \033, not an ESC byte.
std::string shown = "\\033 is how the table spells it";
out += "\x1B\\";
