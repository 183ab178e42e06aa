// The run without drift: f[B] after selection generation by generation in
// an infinite population, with the same q, relative fitness and F.
#ifndef VARNIX_MODEL_EXPECTED_TRAJECTORY_H
#define VARNIX_MODEL_EXPECTED_TRAJECTORY_H

#include <span>

#include "base/real.h"

// Entry g - 1 of `out` becomes f[B] after selection in generation g, from
// f[B] = q in the gene pool before generation 1. Each generation forms
// zygotes in proportions p²(1 - F) + pF, 2pq(1 - F), q²(1 - F) + qF, which
// survive with their relative fitness taken as a probability (0 to 1), and
// the survivors' f[B] is the next gene pool's. Every expression is
// evaluated in extended precision and each generation's f[B] rounded once;
// where no zygote would survive, f[B] stays where it was.
void expectedTrajectory(Real q, Real W0, Real W1, Real W2, Real F, std::span<Real> out);

#endif
