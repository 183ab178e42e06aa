# Reads every source of the program and fails, naming the file and line, on
# one that spells an escape anywhere but in the table of sequences
# (escapes/sequences.h): the ESC character as a C++ escape (\033, \33,
# \x1b, \e, \u001b, \U0000001b), as the number 0x1b or as itself, and the
# C1 controls that begin or end a sequence in eight bits (\x9b, \233 and
# the like). Every other file writes and reads sequences by their names.
#
#   cmake -DSOURCE_DIR=<src folder> -P escape_check.cmake
cmake_minimum_required(VERSION 3.25)

set(table escapes/sequences.h)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)

# An escape written in C++: an odd number of backslashes before it, so that
# a backslash written as \\ is passed over.
set(backslash [=[(^|[^\\])(\\\\)*\\]=])
set(written "${backslash}(033|33([^0-7]|$)|x0*1[bB]([^0-9a-fA-F]|$)|e|u001[bB]|U0000001[bB]")
string(APPEND written [=[|x0*9[0bcdfBCDF]([^0-9a-fA-F]|$)|2(20|3[3-57])|u009[0bcdfBCDF]|U0000009[0bcdfBCDF])]=])
set(number [=[(^|[^0-9A-Za-z_])0[xX]0*1[bB]([^0-9A-Za-z_]|$)]=])
string(ASCII 27 escape)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cc)
list(SORT sources)
if(NOT sources)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}")
endif()
set(faults 0)
foreach(source IN LISTS sources)
  if(source STREQUAL table)
    continue()
  endif()
  # One list element a line: the brackets and semicolons that would join
  # or split lines as a list are made other characters first, which no
  # pattern looks for, and a backslash at a line's end keeps its line end.
  file(READ ${SOURCE_DIR}/${source} content)
  string(REPLACE "[" "(" content "${content}")
  string(REPLACE "]" ")" content "${content}")
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "\\\n" "\\ \n" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(number_of_line 0)
  foreach(line IN LISTS lines)
    math(EXPR number_of_line "${number_of_line} + 1")
    string(FIND "${line}" "${escape}" raw)
    if(line MATCHES "${written}" OR line MATCHES "${number}" OR NOT raw EQUAL -1)
      message(SEND_ERROR "${source}:${number_of_line}: spells an escape: only ${table} does")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} escape(s) outside ${table}")
endif()
