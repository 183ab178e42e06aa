# Cross build for 64-bit Windows with Debian's MinGW-w64, the compilers with
# POSIX threads (g++-mingw-w64-x86-64-posix). The program is linked
# statically, so varnix.exe needs no DLL but the system's; programs built
# here run under wine where it is installed, each build folder with its own
# wine prefix:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DBUILD_TESTING=OFF -DVARNIX_BENCH=OFF -DVARNIX_TOOLS=OFF
#   cmake --build build-windows --target varnix
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARNIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNIX_MINGW_TRIPLE}-windres)
# The C++ runtime, the GCC runtime and the thread library all go into the
# program; what remains are KERNEL32 and the C runtime of the system.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# The Windows stack is aligned to 16 bytes only, and GCC cannot align it
# further there: a 32- or 64-byte vector the compiler keeps on the stack
# would be moved with an instruction that faults on 16-byte alignment. The
# assembler turns every aligned vector move into its unaligned form, which is
# as fast on aligned data.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# Libraries and headers come from the cross tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VARNIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The licences of the runtime libraries linked into the program, for the
# package: Debian's copyright files of the MinGW-w64 runtime and of GCC's.
set(VARNIX_RUNTIME_LICENCES)
foreach(package mingw-w64-common gcc-mingw-w64-base)
  if(EXISTS /usr/share/doc/${package}/copyright)
    list(APPEND VARNIX_RUNTIME_LICENCES /usr/share/doc/${package}/copyright)
  endif()
endforeach()

# Programs built here run under wine: in a prefix of the build folder, made
# on the first run, with wine's own messages off and without the .NET and
# HTML engines whose installers a new prefix would offer.
# A start that wine itself failed is tried once more (wine_once_more).
find_program(VARNIX_WINE NAMES wine wine64)
if(VARNIX_WINE)
  set(VARNIX_WINE_COMMAND env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml= ${VARNIX_WINE})
  set(VARNIX_WINE_ONCE_MORE ${CMAKE_CURRENT_LIST_DIR}/wine_once_more)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNIX_WINE_ONCE_MORE} ${VARNIX_WINE_COMMAND})
endif()
