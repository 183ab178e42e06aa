// Memory files that stand in for the console's descriptors in a fuzz target.
#ifndef VARNIX_TESTS_FUZZ_MEMORY_FILES_H
#define VARNIX_TESTS_FUZZ_MEMORY_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "driver/in_process.h"

struct MemoryFiles {
  int input;
  int output;
  int error;
};

// Three memory files, made once per process.
MemoryFiles& memoryFiles();

// Empties all three and puts `bytes` into the input, read from the start.
void loadInput(MemoryFiles& files, const std::uint8_t* bytes, std::size_t size);

// Empties the output and the error file and reads the input again from the start.
void rewindInput(MemoryFiles& files);

// Binds `console` to the files, with the end of the program throwing ProgramExit.
void openMemoryConsole(Console& console, const MemoryFiles& files);

// The size of a file and its last `count` bytes (or all of it when shorter).
std::size_t fileSize(int fd);
std::string fileTail(int fd, std::size_t count);

// Stops the fuzzer with a message when `holds` is false.
void require(bool holds, std::string_view what);

// The shape of the run-time error report on standard error: a line break, the
// "run-time error" line, the line with the error's text.
bool isRuntimeErrorReport(std::string_view report);

#endif
