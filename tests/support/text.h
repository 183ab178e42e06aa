// Expected console text with every blank visible: '·' stands for a blank and
// each row is one console line, ended by CR LF in the transcript.
#ifndef VARNIX_TESTS_SUPPORT_TEXT_H
#define VARNIX_TESTS_SUPPORT_TEXT_H

#include <initializer_list>
#include <string>
#include <string_view>

// Replaces every '·' with a blank.
std::string blanks(std::string_view shown);

// Rows joined by CR LF; no line break after the last row (the writer leaves
// the last line open).
std::string lines(std::initializer_list<std::string_view> rows);

// CR LF shown as "\r\n" and other control bytes escaped, for failure messages.
std::string visible(std::string_view bytes);

#endif
