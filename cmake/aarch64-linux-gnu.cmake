# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu.
# The program is linked statically, so qemu-aarch64 runs it without an
# ARM library tree:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DBUILD_TESTING=OFF -DVARNIX_BENCH=OFF
#   cmake --build build-arm64 --target varnix
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Libraries and headers come from the cross tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under qemu-aarch64.
find_program(VARNIX_QEMU_AARCH64 qemu-aarch64)
if(VARNIX_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNIX_QEMU_AARCH64})
endif()
