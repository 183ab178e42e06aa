// The run without drift, against values worked out by hand from the
// recursion: zygotes AA p²(1-F) + pF, AB 2pq(1-F), BB q²(1-F) + qF, each
// surviving with its relative fitness; the survivors' f[B] is
// q' = (BB·W2 + AB·W1/2) / (AA·W0 + AB·W1 + BB·W2).
#include "model/expected_trajectory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Trajectory = std::array<Real, 12>;

Trajectory expected(Real q, Real W0, Real W1, Real W2, Real F) {
  Trajectory out{};
  expectedTrajectory(q, W0, W1, W2, F, out);
  return out;
}

TEST(ExpectedTrajectory, OneGenerationWorkedOut) {
  struct Case {
    Real q, W0, W1, W2, F;
    Real after;  // f[B] after selection in generation 1
    const char* reasoning;
  };
  const Case cases[] = {
      // AA .25, AB .5, BB .25; survivors .25 + .375 + .125 = .75;
      // B among them .125 + .1875 = .3125; .3125 / .75 = 5/12.
      {0.5f, 1, 0.75f, 0.5f, 0, static_cast<Real>(5.0 / 12.0), "additive, no inbreeding"},
      // F .5: AA .125 + .25 = .375, AB .25, BB .375; BB dies: survivors
      // .375 + .25 = .625, B among them .125; .125 / .625 = 1/5.
      {0.5f, 1, 1, 0, 0.5f, static_cast<Real>(1.0 / 5.0), "recessive lethal, F .5"},
      // F 1: only AA (.75) and BB (.25); BB survives half: .125 / (.75 + .125) = 1/7.
      {0.25f, 1, 0.3f, 0.5f, 1, static_cast<Real>(1.0 / 7.0), "no heterozygotes at F 1"},
      // Heterozygote advantage from q .5: AA .25·.5, AB .5, BB .25·.5 survive;
      // B .125 + .25 = .375 of .75 = .5: the equilibrium of equal fitness of
      // the homozygotes holds exactly.
      {0.5f, 0.5f, 1, 0.5f, 0, 0.5f, "overdominance at its equilibrium"},
      // A negative relative fitness survives as 0: W -2, -2, 1 keeps BB only.
      {0.5f, -2, -2, 1, 0, 1, "only BB survives"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(expected(c.q, c.W0, c.W1, c.W2, c.F)[0], c.after) << c.reasoning;
}

TEST(ExpectedTrajectory, ClosedFormsOverManyGenerations) {
  // Recessive lethal without inbreeding: q' = q / (1 + q), so from 1/2 the
  // f[B] of generation g is 1 / (g + 2).
  const Trajectory lethal = expected(0.5f, 1, 1, 0, 0);
  // Complete inbreeding with BB at half the fitness of AA: the odds q/p
  // halve every generation, so from 1/2 generation g has 1 / (1 + 2^g).
  const Trajectory selfed = expected(0.5f, 1, 0.9f, 0.5f, 1);
  for (int g = 1; g <= 12; ++g) {
    // Each generation rounds once to float: the error stays within a few units.
    EXPECT_NEAR(lethal[g - 1], 1.0 / (g + 2), 4e-7) << g;
    EXPECT_NEAR(selfed[g - 1], 1.0 / (1 + std::ldexp(1.0, g)), 4e-7) << g;
  }
}

TEST(ExpectedTrajectory, NeutralStaysAndFixedStaysFixed) {
  // Equal fitness: every genotype survives alike and f[B] keeps its start, exactly.
  for (Real F : {0.0f, 0.5f, 1.0f})
    for (Real v : expected(0.5f, 1, 1, 1, F)) EXPECT_EQ(v, 0.5f) << F;
  // Once B is alone it stays: generation 1 fixes it, the rest hold 1.
  for (Real v : expected(0.5f, -2, -2, 1, 0)) EXPECT_EQ(v, 1.0f);
  // Nothing would survive (every fitness 0 or less): f[B] stays where it was.
  for (Real v : expected(0.25f, 0, 0, 0, 0)) EXPECT_EQ(v, 0.25f);
}

}  // namespace
