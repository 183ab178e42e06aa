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
#include "literal_model.h"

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

struct ProgramExit {
  int status;
};

[[noreturn]] void throwExit(int status) {
  throw ProgramExit{status};
}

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
bool runProgram(void (*dialogue)(SimulationState&), SimulationState& state, const Files& files) {
  state = SimulationState{};  // every field zero at program start
  ::lseek(files.input, 0, SEEK_SET);
  openConsole(state.console, files.input, files.null, files.null);
  state.console.exitProcess = throwExit;
  try {
    dialogue(state);
  } catch (const ProgramExit&) {
    return false;
  }
  flushOutput(state.console);
  return true;
}

// The run reached its limit, and the literal model ends it in the same place.
const char* checkRun(const Files& files) {
  auto fast = std::make_unique<SimulationState>(), literal = std::make_unique<SimulationState>();
  if (!runProgram(runDialogue, *fast, files) || !runProgram(literalRunDialogue, *literal, files))
    return "the dialogue did not end at the exit answer";
  if (fast->outcome != RunOutcome::LimitReached || fast->finalGeneration != 1001)
    return "the run did not reach generation 1000";
  if (fast->generator.state != literal->generator.state ||
      std::memcmp(fast->trajectory.data(), literal->trajectory.data(), sizeof fast->trajectory) !=
          0)
    return "the fast and the literal model differ";
  return nullptr;
}

void silentRun(benchmark::State& bench, void (*dialogue)(SimulationState&)) {
  const Files files = openFiles();
  auto state = std::make_unique<SimulationState>();
  const char* error = files.input < 0 || files.null < 0 ? "no input or null file" : checkRun(files);
  if (error != nullptr) bench.SkipWithError(error);
  if (error == nullptr) {
    for (auto _ : bench) benchmark::DoNotOptimize(runProgram(dialogue, *state, files));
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

BENCHMARK_CAPTURE(silentRun, fast, runDialogue)
    ->Name("silent run/fast/" ARITHMETIC)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(silentRun, literal, literalRunDialogue)
    ->Name("silent run/literal/" ARITHMETIC)
    ->Unit(benchmark::kMillisecond);

}  // namespace
