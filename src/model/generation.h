// One generation: N zygotes drawn from the gene pool, selection, the counts.
#ifndef VARNIX_MODEL_GENERATION_H
#define VARNIX_MODEL_GENERATION_H

#include <cstdint>

#include "model/simulation_state.h"

// Computes generation g into state.result, replaces the gene pool, records
// the histories; true when the run ends here (fixation, loss or extinction).
bool runGeneration(SimulationState& state, std::int32_t g);

#endif
