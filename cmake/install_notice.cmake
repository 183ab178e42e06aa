# After `cmake --install`: says where the program and its manual page went
# when a shell would not find them there, that is when the program's folder
# is not on PATH, or when the manual's folder is not on MANPATH and man does
# not find it from PATH either (it looks in ../share/man beside each folder
# on PATH while MANPATH is unset, empty or has an empty entry):
# An installation staged under DESTDIR is told of where it will be, without
# DESTDIR.
#   cmake -DMANIFEST=build/install_manifest.txt [-DDESTDIR=stage] -P cmake/install_notice.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "no list of installed files ${MANIFEST}")
endif()
file(STRINGS "${MANIFEST}" installed)
if(NOT DEFINED DESTDIR)
  set(DESTDIR "$ENV{DESTDIR}")
endif()
if(NOT DESTDIR STREQUAL "")
  get_filename_component(destdir "${DESTDIR}" ABSOLUTE)
  string(LENGTH "${destdir}" length)
  set(staged "${installed}")
  set(installed "")
  foreach(file IN LISTS staged)
    get_filename_component(file "${file}" ABSOLUTE)
    string(FIND "${file}" "${destdir}/" at)
    if(at EQUAL 0)
      string(SUBSTRING "${file}" ${length} -1 file)
    endif()
    list(APPEND installed "${file}")
  endforeach()
endif()
list(FILTER installed INCLUDE REGEX "/bin/varnix$|/man1/varnix\\.1(\\.gz)?$")
set(program "")
set(manual "")
foreach(file IN LISTS installed)
  if(file MATCHES "/bin/varnix$")
    set(program "${file}")
  else()
    set(manual "${file}")
  endif()
endforeach()

# An environment variable's folders as a list; an empty entry as ".".
function(folders_of variable result)
  string(REPLACE ":" ";" entries "$ENV{${variable}}")
  set(folders "")
  foreach(entry IN LISTS entries)
    if(entry STREQUAL "")
      list(APPEND folders ".")
    else()
      string(REGEX REPLACE "(.)/+$" "\\1" entry "${entry}")  # without a trailing slash
      list(APPEND folders "${entry}")
    endif()
  endforeach()
  set(${result} "${folders}" PARENT_SCOPE)
endfunction()

folders_of(PATH path_folders)
set(on_path FALSE)
if(program)
  get_filename_component(program_folder "${program}" DIRECTORY)
  if(program_folder IN_LIST path_folders)
    set(on_path TRUE)
  else()
    message(NOTICE "The program is ${program}, and ${program_folder} is not on PATH: start it"
            " by that path, or put the folder on PATH (export PATH=\"${program_folder}:$PATH\").")
  endif()
endif()
if(manual)
  get_filename_component(manual_folder "${manual}" DIRECTORY)
  get_filename_component(manual_folder "${manual_folder}" DIRECTORY)  # above man1
  folders_of(MANPATH manual_folders)
  get_filename_component(beside_program "${program_folder}/../share/man" ABSOLUTE)
  set(found_from_path FALSE)
  if(("$ENV{MANPATH}" STREQUAL "" OR "." IN_LIST manual_folders) AND on_path AND
     manual_folder STREQUAL beside_program)
    set(found_from_path TRUE)
  endif()
  if(NOT manual_folder IN_LIST manual_folders AND NOT found_from_path)
    message(NOTICE "The manual page is ${manual}, where man does not look: read it with"
            " man ${manual}, or put ${manual_folder} on MANPATH.")
  endif()
endif()
