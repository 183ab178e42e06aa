# Build for WebAssembly with emscripten (Debian: emscripten), for the web page
# (VARNIX_WEB_TARGET=web, the default) or for node (VARNIX_WEB_TARGET=node):
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
#         -DBUILD_TESTING=OFF -DVARNIX_BENCH=OFF -DVARNIX_TOOLS=OFF
#   cmake --build build-web --target varnix
# `make web` does both builds and writes build-web/varnix.html.
find_program(VARNIX_EMCC emcc REQUIRED)
get_filename_component(VARNIX_EMCC "${VARNIX_EMCC}" REALPATH)
get_filename_component(VARNIX_EMSCRIPTEN_ROOT "${VARNIX_EMCC}" DIRECTORY)
include("${VARNIX_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
