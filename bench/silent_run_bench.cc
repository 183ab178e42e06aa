// A whole silent run through the program's dialogue: run option 2, N = 10000,
// F = 0.5, 1000 generations, output to the null device.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "console/console.h"
#include "driver/dialogue.h"
#include "driver/in_process.h"
#include "reference/literal_model.h"

namespace {

// Option 0 sets the reuse memory (q .5, N 9999 read as 10000, W .9 1 .9, F .5)
// and starts over; option 2 reuses it silently; then exit at the first prompt.
// The heterozygote is fittest, so f[B] stays near .5 for all 1000 generations.
constexpr std::string_view input =
    "0290196\n"
    "00.500 9999 0.9000 1.0000 0.9000 0.5000\n"
    "1\n"
    "0290196\n"
    "2\n"
    "\n"
    "0290196\n"
    "2\n"
    "-1\n";

struct Files {
  int input = -1;
  int null = -1;
};

Files openFiles() {
  Files files;
  files.input = ::memfd_create("silent run", 0);
  if (files.input >= 0 &&
      ::write(files.input, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    ::close(files.input);
    files.input = -1;
  }
  files.null = ::open("/dev/null", O_WRONLY);
  return files;
}

// One program life from its start; false when it ended other than by the exit answer.
bool runProgram(GenerationStep step, SimulationState& state, const Files& files) {
  ::lseek(files.input, 0, SEEK_SET);
  startInProcess(state, files.input, files.null, files.null);
  return runInProcess(state, step) == 0;
}

// The run reached its limit, and the literal model ends it in the same place.
const char* checkRun(const Files& files) {
  auto fast = std::make_unique<SimulationState>(), literal = std::make_unique<SimulationState>();
  if (!runProgram(runGeneration, *fast, files) ||
      !runProgram(literalRunGeneration, *literal, files))
    return "the dialogue did not end at the exit answer";
  const Population &f = fast->population, &l = literal->population;
  if (f.outcome != RunOutcome::LimitReached || fast->dialogue.finalGeneration != 1001)
    return "the run did not reach generation 1000";
  if (f.generator.state != l.generator.state ||
      std::memcmp(f.trajectory.data(), l.trajectory.data(), sizeof f.trajectory) != 0)
    return "the fast and the literal model differ";
  return nullptr;
}

void silentRun(benchmark::State& bench, GenerationStep step) {
  const Files files = openFiles();
  auto state = std::make_unique<SimulationState>();
  const char* error = files.input < 0 || files.null < 0 ? "no input or null file" : checkRun(files);
  if (error != nullptr) bench.SkipWithError(error);
  if (error == nullptr) {
    for (auto _ : bench) benchmark::DoNotOptimize(runProgram(step, *state, files));
  }
  ::close(files.input);
  ::close(files.null);
}

// Named by the arithmetic that the program was compiled for.
#if VARNIX_X87_EXTENDED
#define ARITHMETIC "x87"
#else
#define ARITHMETIC "software"
#endif

BENCHMARK_CAPTURE(silentRun, fast, runGeneration)
    ->Name("silent run/fast/" ARITHMETIC)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(silentRun, literal, literalRunGeneration)
    ->Name("silent run/literal/" ARITHMETIC)
    ->Unit(benchmark::kMillisecond);

}  // namespace
