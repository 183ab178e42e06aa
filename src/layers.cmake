# The program's layers and their sources, written once. Each layer is a
# folder of src/ and a library varnix_<layer>; VARNIX_LAYERS lists them from
# the bottom up, VARNIX_USES_<layer> the layers each uses (all below it), and
# VARNIX_SOURCES_<layer> its .cc files, relative to src/.
#
# Read by src/CMakeLists.txt (the libraries and the program), tests/ (the
# in-memory host's program), bench/ (the program linked three ways, and once
# more for the software arithmetic), tests/fuzz/ (the fuzz targets' library)
# and tests/include_check.cmake (which lets a folder's files include only
# their own layer's headers and those of the layers it uses).
#
# A new source file goes into its layer's list below; nothing else names it.
# A new layer goes into VARNIX_LAYERS above the layers it uses, with its
# VARNIX_USES_ and VARNIX_SOURCES_ lists, and into the VARNIX_USES_ of each
# layer that uses it. The host's files are not listed: each platform's are
# host/<platform>_*.cc, as varnix_choose_sources finds them.
set(VARNIX_LAYERS base host escapes console model graphics picture display plot driver)

set(VARNIX_USES_base)
set(VARNIX_USES_host base)
set(VARNIX_USES_escapes base)
set(VARNIX_USES_console host escapes base)
set(VARNIX_USES_model base)
set(VARNIX_USES_graphics base)
set(VARNIX_USES_picture graphics escapes base)
set(VARNIX_USES_display picture graphics console host escapes base)
set(VARNIX_USES_plot graphics base)
set(VARNIX_USES_driver plot display picture graphics model console host escapes base)

# Real and the arithmetic of real expressions.
set(VARNIX_SOURCES_base
  base/soft_extended.cc)

# The operating system: streams, terminal modes and notices, the terminal
# given back on every way out, files and the program's place. Chosen by
# varnix_choose_sources: host/<platform>_*.cc.
set(VARNIX_SOURCES_host)

# The terminal's bytes: every sequence written to it, in one table, and the
# one reader of what it sends. It knows no stream and no terminal.
set(VARNIX_SOURCES_escapes
  escapes/sequences.cc
  escapes/terminal_input.cc)

# Every message and input line: layouts, the writer, the input stream, the
# field reader, numbers, and the program's end.
set(VARNIX_SOURCES_console
  console/console.cc
  console/field_reader.cc
  console/input_stream.cc
  console/numbers.cc
  console/writer.cc)

# The data line and the initial conditions it gives, the population: the
# random generator, the generation step, the histories.
set(VARNIX_SOURCES_model
  model/data_line.cc
  model/expected_trajectory.cc
  model/fitness.cc
  model/generation.cc
  model/generator.cc
  model/history.cc
  model/processor_features.cc
  model/zygote_blocks.cc
  model/zygote_run.cc)
# The vector kernels, each built for its own processor only
# (base/platform.h's VARNIX_X86_64, VARNIX_ARM64 and VARNIX_WASM_SIMD128).
set(VARNIX_SOURCES_model_x86_64
  model/zygote_blocks_avx2.cc
  model/zygote_blocks_avx512.cc)
set(VARNIX_SOURCES_model_arm64
  model/zygote_blocks_neon.cc)
set(VARNIX_SOURCES_model_wasm_simd128
  model/zygote_blocks_simd128.cc)

# The 640 x 480 screen: raster, lines, ellipses, fonts read from a font
# file's bytes, and text. It knows no file, no console and no terminal.
set(VARNIX_SOURCES_graphics
  graphics/font.cc
  graphics/font_file.cc
  graphics/font_fnt.cc
  graphics/screen.cc
  graphics/screen_text.cc)

# The screen turned into bytes: reduced with its labels, in character cells
# and their texts, sixel, PNG and the kitty protocol's chunks; the picture's
# size for the terminal's window.
set(VARNIX_SOURCES_picture
  picture/cell_picture.cc
  picture/cell_texts.cc
  picture/kitty_picture.cc
  picture/png_encoder.cc
  picture/reduced_picture.cc
  picture/shown_picture.cc
  picture/sixel.cc
  picture/terminal_window.cc
  picture/text_order.cc)

# The screen shown in a terminal: the question and its answers, the window
# and the choice of presentation, taking the terminal and giving it back.
set(VARNIX_SOURCES_display
  display/kitty_graphics.cc
  display/screen_display.cc
  display/terminal_answers.cc
  display/terminal_display.cc)

# The frequency plot drawn on the screen: layout, frame, axes, data.
set(VARNIX_SOURCES_plot
  plot/plot.cc
  plot/plot_frame.cc
  plot/runs_picture.cc)

# The dialogue, the plot's font file and its window, and the one
# program-wide record.
set(VARNIX_SOURCES_driver
  driver/dialogue.cc
  driver/font_search.cc
  driver/initial_conditions.cc
  driver/plot_window.cc
  driver/run_hand_over.cc
  driver/runs_view.cc)

# Beside the layers: the program's life inside another program (a test, a
# benchmark, a tool), and the program's own main.
set(VARNIX_SOURCES_in_process
  driver/in_process.cc)
set(VARNIX_SOURCES_main
  driver/main.cc)
# The page's program also exports the runs picture, which the page asks of
# an instance that runs no dialogue.
set(VARNIX_SOURCES_main_web
  driver/runs_export.cc)

set(VARNIX_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR})

# Completes the lists for the platform and processor being built for: the
# host's files (host/<VARNIX_HOST>_*.cc; by default windows for a Windows
# toolchain, web under emscripten, posix elsewhere) and the processor's
# vector kernels, which the compiler itself is asked for. Called once, in a
# project, before the lists are used.
macro(varnix_choose_sources)
  if(WIN32)
    set(VARNIX_HOST_DEFAULT windows)
  elseif(EMSCRIPTEN)
    set(VARNIX_HOST_DEFAULT web)
  else()
    set(VARNIX_HOST_DEFAULT posix)
  endif()
  set(VARNIX_HOST ${VARNIX_HOST_DEFAULT} CACHE STRING "The platform of src/host: its files host/<platform>_*.cc")
  file(GLOB VARNIX_SOURCES_host RELATIVE ${VARNIX_SOURCE_ROOT} CONFIGURE_DEPENDS
       ${VARNIX_SOURCE_ROOT}/host/${VARNIX_HOST}_*.cc)
  if(NOT VARNIX_SOURCES_host)
    message(FATAL_ERROR "no host files src/host/${VARNIX_HOST}_*.cc")
  endif()
  if(VARNIX_HOST STREQUAL web)  # emscripten's file system speaks the POSIX calls
    list(APPEND VARNIX_SOURCES_host host/posix_files.cc)
  endif()
  if(VARNIX_HOST STREQUAL posix AND APPLE)  # macOS finds the program's path its own way
    list(REMOVE_ITEM VARNIX_SOURCES_host host/posix_program.cc)
    list(APPEND VARNIX_SOURCES_host host/macos_program.cc)
  endif()

  # Whatever the toolchain calls the processor.
  include(CheckCXXSymbolExists)
  check_cxx_symbol_exists(__x86_64__ "" VARNIX_TARGET_X86_64)
  check_cxx_symbol_exists(__aarch64__ "" VARNIX_TARGET_ARM64)
  check_cxx_symbol_exists(__wasm_simd128__ "" VARNIX_TARGET_WASM_SIMD128)
  foreach(processor IN ITEMS x86_64 arm64 wasm_simd128)
    string(TOUPPER ${processor} upper)
    if(VARNIX_TARGET_${upper})
      list(APPEND VARNIX_SOURCES_model ${VARNIX_SOURCES_model_${processor}})
    endif()
  endforeach()
endmacro()

# The files of the named parts (layers, in_process, main) as full paths.
function(varnix_source_files result)
  set(files)
  foreach(part IN LISTS ARGN)
    foreach(source IN LISTS VARNIX_SOURCES_${part})
      list(APPEND files ${VARNIX_SOURCE_ROOT}/${source})
    endforeach()
  endforeach()
  set(${result} ${files} PARENT_SCOPE)
endfunction()
