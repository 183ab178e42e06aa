// One generation: N zygotes drawn from the gene pool, selection, the counts.
#ifndef VARNIX_MODEL_GENERATION_H
#define VARNIX_MODEL_GENERATION_H

#include <cstdint>

#include "model/population.h"
#include "model/zygote_run.h"

// Computes generation g into population.result, replaces the gene pool,
// records the histories; true when the run ends here (fixation, loss or
// extinction).
bool runGeneration(Population& population, std::int32_t g);

// A generation step: runGeneration, or another computing the same.
using GenerationStep = bool (*)(Population& population, std::int32_t g);

// The same with the given zygote kernel, which must run on this processor;
// runGeneration takes the fastest.
bool runGenerationBy(ZygoteKernel kernel, Population& population, std::int32_t g);

#endif
