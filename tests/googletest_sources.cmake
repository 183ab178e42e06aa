# GoogleTest built from its sources with the program's own compiler, for the
# tests of a cross build (Windows under wine, arm64 under qemu, WebAssembly
# under node): the targets gtest and gtest_main.
set(VARNIX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built with the program's compiler (Debian: googletest)")
if(NOT EXISTS ${VARNIX_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are needed in ${VARNIX_GOOGLETEST_SOURCE} "
          "(Debian: googletest); configure with -DBUILD_TESTING=OFF to build without tests")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VARNIX_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)
# GoogleTest's own warnings are not ours.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
