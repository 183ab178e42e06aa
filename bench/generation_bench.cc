// One generation from the same gene pool, fast and literal: N = 10000 unless named.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

#include "model/fitness.h"
#include "model/generation.h"
#include "model/zygote_run.h"
#include "reference/literal_model.h"

namespace {

constexpr std::int32_t population = 10000;

void generation(benchmark::State& bench, GenerationStep step, Real F, DeathProbability death,
                std::int32_t N) {
  auto state = std::make_unique<Population>();
  state->seed = 290196;
  state->run.N = N;
  state->run.F = F;
  setDeathProbabilities(*state, death);
  for (auto _ : bench) {
    state->poolFrequencyA = 0.5f;  // every generation from the same pool, the stream running on
    state->previousQ = 0.5f;
    benchmark::DoNotOptimize(step(*state, 1));
  }
  bench.counters["per_zygote"] = benchmark::Counter(
      N, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The zygotes of one generation by each kernel alone, W 1,.9,.8.
void kernel(benchmark::State& bench, ZygoteKernel kernel, Real F) {
  if (!kernelRuns(kernel)) {
    bench.SkipWithError("this processor cannot run the kernel");
    return;
  }
  const StateBounds bounds = stateBounds(0.5f, F, DeathProbability{0, 0.1f, 0.2f});
  const int draws = F > 0 ? 4 : 3;
  std::int32_t x = 290196;
  for (auto _ : bench) {
    GenotypeCounts zygotes{0, 0, 0}, survivors{0, 0, 0};
    x = formZygoteRunBy(kernel, x, population, draws, bounds, zygotes, survivors);
    benchmark::DoNotOptimize(zygotes);
    benchmark::DoNotOptimize(survivors);
  }
  bench.counters["per_zygote"] = benchmark::Counter(
      population, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct FitnessCase {
  const char* name;
  DeathProbability death;
};

const int registered = [] {
  const FitnessCase fitness[] = {
      {"W 1,1,1", {0, 0, 0}},
      {"W 1,.9,.8", {0, 0.1f, 0.2f}},
      {"W .9,1,.9", {0.1f, 0, 0.1f}},
      {"W 1,.5,0", {0, 0.5f, 1}},
  };
  // Each kernel beside the literal step, which forms the same zygotes one
  // draw after another; three draws a zygote without inbreeding, four with it.
  for (Real F : {0.0f, 0.5f}) {
    const std::string name = std::string("zygote kernel/F ") + (F > 0 ? "0.5/" : "0/");
    benchmark::RegisterBenchmark((name + "literal").c_str(), generation, literalRunGeneration, F,
                                 DeathProbability{0, 0.1f, 0.2f}, population)
        ->Unit(benchmark::kMicrosecond);
    for (ZygoteKernel k : zygoteKernels)
      benchmark::RegisterBenchmark((name + kernelName(k)).c_str(), kernel, k, F)
          ->Unit(benchmark::kMicrosecond);
  }
  // Smaller populations: the last block short, or the whole step only a few blocks.
  for (std::int32_t N : {10, 100, 257, 1000}) {
    const std::string name = "generation/N " + std::to_string(N) + "/F 0.5/W 1,.9,.8";
    const GenerationStep fast = runGeneration, literal = literalRunGeneration;
    for (auto [model, step] : {std::pair{"/fast", fast}, {"/literal", literal}})
      benchmark::RegisterBenchmark((name + model).c_str(), generation, step, 0.5f,
                                   DeathProbability{0, 0.1f, 0.2f}, N)
          ->Unit(benchmark::kMicrosecond);
  }
  for (Real F : {0.0f, 0.5f}) {
    for (const FitnessCase& w : fitness) {
      const std::string name = std::string("generation/F ") + (F > 0 ? "0.5/" : "0/") + w.name;
      benchmark::RegisterBenchmark((name + "/fast").c_str(), generation, runGeneration, F, w.death,
                                   population)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((name + "/literal").c_str(), generation, literalRunGeneration, F,
                                   w.death, population)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return 0;
}();

}  // namespace
