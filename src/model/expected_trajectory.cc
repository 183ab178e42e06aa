#include "model/expected_trajectory.h"

namespace {

// A relative fitness as the chance that a zygote survives selection: a
// death probability of 0 or less never kills, one of 1 or more always does.
Wide survival(Real W) {
  if (W < 0) return Wide(0);
  if (W > 1) return Wide(1);
  return Wide(W);
}

}  // namespace

void expectedTrajectory(Real q, Real W0, Real W1, Real W2, Real F, std::span<Real> out) {
  const Wide one(1), two(2), f(F);
  const Wide v0 = survival(W0), v1 = survival(W1), v2 = survival(W2);
  Real current = q;
  for (Real& next : out) {
    const Wide b(current), a = one - b;
    const Wide aa = a * a * (one - f) + a * f;
    const Wide ab = (one - f) * a * b * two;
    const Wide bb = b * b * (one - f) + b * f;
    const Wide survivors = aa * v0 + ab * v1 + bb * v2;
    if (survivors > Wide(0)) current = static_cast<Real>((bb * v2 + ab * v1 / two) / survivors);
    next = current;
  }
}
