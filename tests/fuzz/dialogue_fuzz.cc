// The whole dialogue fed arbitrary bytes: it ends only with the stop message
// and status 0, or with the run-time error report and status 1.
#include <cstdint>
#include <memory>
#include <string>

#include "driver/in_process.h"
#include "memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFiles& files = memoryFiles();
  loadInput(files, data, size);
  auto state = std::make_unique<SimulationState>();
  startInProcess(*state, files.input, files.output, files.error);
  const int status = runInProcess(*state);
  constexpr std::string_view stop = "Stop - Program terminated.\r\n";
  std::string last = fileTail(files.output, stop.size());
  if (status == 0) {
    require(last == stop, "status 0 without the stop message at the end");
    require(fileSize(files.error) == 0, "status 0 with something on standard error");
  } else {
    require(status == 1, "the program ended with a status other than 0 and 1");
    require(isRuntimeErrorReport(fileTail(files.error, 1000)),
            "status 1 without the run-time error report");
    require(last != stop, "status 1 after the stop message");
  }
  return 0;
}
