// The generator alone, one draw after another: a generation's 40000 draws.
#include <benchmark/benchmark.h>

#include "model/generator.h"
#include "reference/literal_model.h"

namespace {

constexpr int draws = 40000;

template <Real (*Draw)(UniformGenerator&, std::int32_t)>
void generator(benchmark::State& bench) {
  // State 0 makes the first draw take the seed 290196. Later iterations carry on along the same
  // stream, so they do not repeat the same 40000 values.
  UniformGenerator stream{0};
  for (auto _ : bench) {
    // Each draw feeds the sum and the sum is handed to DoNotOptimize, which keeps the compiler
    // from dropping the draws.
    Real sum = 0;
    for (int k = 0; k < draws; ++k) sum += Draw(stream, 290196);
    benchmark::DoNotOptimize(sum);
  }
  bench.counters["per_draw"] = benchmark::Counter(
      draws, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_TEMPLATE(generator, nextUniform)->Name("generator/fast")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(generator, literalNextUniform)
    ->Name("generator/literal")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
