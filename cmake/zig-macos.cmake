# Cross build for macOS with the Zig toolchain's clang, which carries macOS's
# headers, its libc++ and a Mach-O linker: no Apple SDK is needed. `make
# macos` installs the toolchain from npm (cmake/zig/package-lock.json) and
# builds the program for both processors, as in:
#   cmake -S . -B build-macos/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/zig-macos.cmake \
#         -DVARNIX_ZIG=<the zig program> -DVARNIX_MACOS_ARCH=arm64 \
#         -DBUILD_TESTING=OFF -DVARNIX_BENCH=OFF -DVARNIX_TOOLS=OFF
#   cmake --build build-macos/arm64 --target varnix
# The processor has Apple's name: arm64 (Apple silicon) or x86_64 (Intel).
# Programs built here are not run.
set(VARNIX_ZIG "" CACHE FILEPATH "The zig program")
set(VARNIX_MACOS_ARCH arm64 CACHE STRING "The processor: arm64 or x86_64")
set(VARNIX_MACOS_VERSION 11.0 CACHE STRING "The oldest macOS the program runs on")
set(VARNIX_ZIG_CACHE ${CMAKE_BINARY_DIR}/zig-cache CACHE PATH "Where zig keeps what it has built")
set(VARNIX_ZIG_TOOLS ${CMAKE_BINARY_DIR}/zig-tools CACHE INTERNAL "The scripts that run zig")
if(NOT VARNIX_ZIG)
  message(FATAL_ERROR "VARNIX_ZIG names no zig program")
endif()
if(VARNIX_MACOS_ARCH STREQUAL arm64)
  set(VARNIX_ZIG_ARCH aarch64)
elseif(VARNIX_MACOS_ARCH STREQUAL x86_64)
  set(VARNIX_ZIG_ARCH x86_64)
else()
  message(FATAL_ERROR "VARNIX_MACOS_ARCH is arm64 or x86_64, not ${VARNIX_MACOS_ARCH}")
endif()
# CMake's checks, each built in a folder of its own, read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
     VARNIX_ZIG VARNIX_MACOS_ARCH VARNIX_MACOS_VERSION VARNIX_ZIG_CACHE VARNIX_ZIG_TOOLS)

set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${VARNIX_MACOS_ARCH})

# CMake runs each tool as one program: small scripts run zig with the target
# (the processor's baseline, whatever the building machine has) and keep
# zig's cache out of the home folder. The compilers drop -Wl,-v, with which
# CMake asks the linker about itself and which zig's linker refuses.
set(VARNIX_ZIG_TARGET ${VARNIX_ZIG_ARCH}-macos.${VARNIX_MACOS_VERSION}-none)
foreach(tool IN ITEMS cc c++ ar ranlib)
  set(arguments ${tool})
  if(tool MATCHES "^c")
    string(APPEND arguments " -target ${VARNIX_ZIG_TARGET}")
  endif()
  file(CONFIGURE OUTPUT ${VARNIX_ZIG_TOOLS}/${tool} @ONLY CONTENT [=[
#!/bin/sh
for argument; do shift; [ "$argument" = -Wl,-v ] || set -- "$@" "$argument"; done
ZIG_GLOBAL_CACHE_DIR='@VARNIX_ZIG_CACHE@' ZIG_LOCAL_CACHE_DIR='@VARNIX_ZIG_CACHE@' \
  exec '@VARNIX_ZIG@' @arguments@ "$@"
]=])
  file(CHMOD ${VARNIX_ZIG_TOOLS}/${tool} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_C_COMPILER ${VARNIX_ZIG_TOOLS}/cc)
set(CMAKE_CXX_COMPILER ${VARNIX_ZIG_TOOLS}/c++)
set(CMAKE_AR ${VARNIX_ZIG_TOOLS}/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VARNIX_ZIG_TOOLS}/ranlib CACHE FILEPATH "")

# Nothing of the building machine's libraries or headers.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
