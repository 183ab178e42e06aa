# Reads every #include "..." of the program's sources and fails on one that
# reaches a layer the including file's layer may not use: a layer uses only
# itself and the layers src/layers.cmake lists for it. Outside host it also
# fails on a header of the operating system: an #include <...> of a name
# ending in .h, other than the compiler's own.
#
#   cmake -DSOURCE_DIR=<src folder> -P include_check.cmake
cmake_minimum_required(VERSION 3.25)

# Each layer may include its own headers and those of the layers it uses.
include(${CMAKE_CURRENT_LIST_DIR}/../src/layers.cmake)
foreach(layer IN LISTS VARNIX_LAYERS)
  set(uses_${layer} ${VARNIX_USES_${layer}} ${layer})
endforeach()

# Headers of the compiler, not of the system: the vector instructions of
# x86-64, 64-bit ARM and WebAssembly.
set(compiler_headers immintrin.h arm_neon.h wasm_simd128.h)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cc)
list(SORT sources)
if(NOT sources)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}")
endif()
set(faults 0)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" layer ${source})
  if(NOT DEFINED uses_${layer})
    message(SEND_ERROR "${source}: the folder ${layer} is not a known layer")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*\\.h)>")
      set(system_header ${CMAKE_MATCH_1})
      if(NOT layer STREQUAL "host" AND NOT system_header IN_LIST compiler_headers)
        message(SEND_ERROR "${source}:${number}: includes <${system_header}>: a system header outside host")
        math(EXPR faults "${faults} + 1")
      endif()
      continue()
    endif()
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      continue()
    endif()
    set(included ${CMAKE_MATCH_1})
    if(NOT included MATCHES "^([^/]+)/")
      message(SEND_ERROR "${source}:${number}: includes \"${included}\" without its layer's folder")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    set(target ${CMAKE_MATCH_1})
    if(NOT target IN_LIST uses_${layer})
      message(SEND_ERROR "${source}:${number}: includes \"${included}\": ${layer} may use only ${uses_${layer}}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layers")
endif()
