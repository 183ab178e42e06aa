# The program's layers, each a folder of src/ and a library varnix_<layer>,
# from the bottom up, and for each the layers it uses, which lie below it.
# src/CMakeLists.txt links each library to the libraries of the layers it
# uses; tests/include_check.cmake lets a folder's files include only their
# own layer's headers and those of the layers it uses.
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
