# Build for WebAssembly with emscripten (Debian: emscripten), either for the
# web page (VARNIX_WEB_TARGET=web, the default: build/src/varnix.js and
# varnix.wasm, to be made into the page by web/build.mjs) or for node
# (VARNIX_WEB_TARGET=node: build/src/varnix.js runs as `node varnix.js`,
# its standard streams the process's own, files the machine's). `make web`
# does both:
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
#         -DBUILD_TESTING=OFF -DVARNIX_BENCH=OFF -DVARNIX_TOOLS=OFF
#   cmake --build build-web --target varnix
# Debian's emscripten runs its JavaScript tools with node's modules from
# /usr/share/nodejs: `make web` sets NODE_PATH for that.
find_program(VARNIX_EMCC emcc REQUIRED)
get_filename_component(VARNIX_EMCC "${VARNIX_EMCC}" REALPATH)
get_filename_component(VARNIX_EMSCRIPTEN_ROOT "${VARNIX_EMCC}" DIRECTORY)
include("${VARNIX_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

set(VARNIX_WEB_TARGET web CACHE STRING "What the WebAssembly program runs in: web or node")
get_filename_component(VARNIX_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Memory that grows with the pictures; a read that waits for the page sets
# the program's stack aside (ASYNCIFY) and comes back to it; exit runs the
# exit hooks.
set(VARNIX_WEB_LINK
  "-sALLOW_MEMORY_GROWTH=1 -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sEXIT_RUNTIME=1")
# The engines compile a function with their optimizing compiler once it has
# run for a while, in the background, and in a time that grows faster than
# the function's size. The link's optimizer would otherwise put every
# function called from one place only into its caller, whatever its size:
# the C library's number reading, loops and all, into the line reader, which
# then became one large function that the engine took 100 ms or more to
# compile while a silent run was going on (on one processor, in its place).
# Only small functions are put into their one caller.
string(APPEND VARNIX_WEB_LINK " -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=100")
if(VARNIX_WEB_TARGET STREQUAL "node")
  # One JavaScript file with the WebAssembly inside; the host object on the
  # process's descriptors; the machine's files.
  string(APPEND VARNIX_WEB_LINK
    " -sSINGLE_FILE=1 -sENVIRONMENT=node -sNODERAWFS=1 --pre-js ${VARNIX_SOURCE_ROOT}/web/node_host.js")
else()
  # A factory the page calls for each start, with its host object; the font
  # in the program's own file system, beside the program's path /varnix/varnix.
  # The WebAssembly is a file of its own beside the JavaScript: web/build.mjs
  # puts it first in the page, to be compiled while the rest is read, and
  # the program instantiates that module (web/wasm_start.js).
  string(APPEND VARNIX_WEB_LINK
    " -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createVarnix"
    " --embed-file ${VARNIX_SOURCE_ROOT}/helvb.fon@/varnix/helvb.fon"
    " --pre-js ${VARNIX_SOURCE_ROOT}/web/wasm_start.js")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${VARNIX_WEB_LINK}")

# WebAssembly's 128-bit vectors (every browser since 2023, node since 16):
# the portable zygote kernel's loops are vectorized with them, which takes
# a third off a silent run.
set(CMAKE_CXX_FLAGS_INIT "-msimd128")
