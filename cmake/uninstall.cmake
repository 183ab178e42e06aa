# Removes from PREFIX what `cmake --install` of the build folder BUILD puts
# there, and then each of its folders that this leaves empty; files of
# others stay, and so does PREFIX itself. With DESTDIR (given, or from the
# environment, as cmake --install takes it) it removes them from under
# DESTDIR, where `DESTDIR=... cmake --install` put them. Where none of the
# files is found, it says so.
#   cmake -DBUILD=build -DPREFIX=$HOME/.local [-DDESTDIR=stage] -P cmake/uninstall.cmake
# What an installation holds is learnt by installing into a scratch folder:
# the build's own list (install_manifest.txt) names only the latest
# installation, wherever that went.
cmake_minimum_required(VERSION 3.25)
foreach(variable IN ITEMS BUILD PREFIX)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not given")
  endif()
endforeach()
get_filename_component(prefix "${PREFIX}" ABSOLUTE)
if(NOT DEFINED DESTDIR)
  set(DESTDIR "$ENV{DESTDIR}")
endif()
if(NOT DESTDIR STREQUAL "")
  # As cmake --install joins them: the staging folder, then the whole prefix.
  get_filename_component(destdir "${DESTDIR}" ABSOLUTE)
  set(prefix "${destdir}${prefix}")
endif()
get_filename_component(build "${BUILD}" ABSOLUTE)
string(RANDOM LENGTH 8 tag)
set(scratch "${build}/uninstall-${tag}")
file(REMOVE_RECURSE "${scratch}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DESTDIR
                        "${CMAKE_COMMAND}" --install "${build}" --prefix "${scratch}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE "${scratch}")
  message(FATAL_ERROR "${BUILD} cannot tell what it installs")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${scratch}" "${scratch}/*")
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE "${scratch}" "${scratch}/*")
list(REMOVE_ITEM folders ${files})
file(REMOVE_RECURSE "${scratch}")

set(removed 0)
foreach(file IN LISTS files)
  if(EXISTS "${prefix}/${file}" OR IS_SYMLINK "${prefix}/${file}")
    file(REMOVE "${prefix}/${file}")
    message(STATUS "Removed: ${prefix}/${file}")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
if(removed EQUAL 0)
  message(NOTICE "Nothing to remove: no file of Varnix is installed in ${prefix}.")
endif()
# The deepest folders first, each only when nothing is left in it.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  set(path "${prefix}/${folder}")
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(GLOB left "${path}/*")  # dot files too
    if(NOT left)
      file(REMOVE_RECURSE "${path}")
    endif()
  endif()
endforeach()
