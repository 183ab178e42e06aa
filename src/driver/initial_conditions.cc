#include "driver/initial_conditions.h"

#include <array>

#include "console/messages.h"

namespace {

Real rounded(Wide value) { return static_cast<Real>(value); }

void takeCounts(SimulationState& state) {
  const GenotypeCounts& c = state.enteredCounts;
  RunParameters& run = state.run;
  run.N = c.aa + c.ab + c.bb;
  if (run.N == 0) {  // nothing to divide by; the line fails condition 5 or reuses q and N
    state.fAA = state.fAB = state.fBB = 0;
    run.q = 0;
    return;
  }
  Wide n = run.N;
  state.fAA = rounded(c.aa / n);
  state.fAB = rounded(c.ab / n);
  state.fBB = rounded(c.bb / n);
  run.q = rounded(static_cast<Wide>(c.bb * 2 + c.ab) / static_cast<Wide>(run.N * 2));
}

// Hardy-Weinberg proportions with inbreeding.
void takeFrequencies(SimulationState& state) {
  Wide p = state.p, q = state.run.q, F = state.run.F;
  state.fAA = rounded(p * p * (1.0L - F) + p * F);
  state.fAB = rounded((1.0L - F) * p * q * 2.0L);
  state.fBB = rounded(q * q * (1.0L - F) + q * F);
}

void writeReport(SimulationState& state) {
  const RunParameters& run = state.run;
  FieldValue heading[] = {integerValue(run.N)};
  writeMessage(state.console, message::initialHeading, heading);
  FieldValue table[] = {realValue(state.p),   realValue(run.q),   realValue(state.fAA),
                        realValue(state.fAB), realValue(state.fBB), realValue(run.W0),
                        realValue(run.W1),    realValue(run.W2),  realValue(run.F)};
  writeMessage(state.console, message::initialTable, table);
}

}  // namespace

Real largestFitness(const RunParameters& run) {
  Real largest = run.W0;
  if (run.W1 > largest) largest = run.W1;
  if (run.W2 > largest) largest = run.W2;
  return largest;
}

void normaliseFitness(SimulationState& state) {
  RunParameters& run = state.run;
  Wide largest = largestFitness(run);
  run.W0 = rounded(run.W0 / largest);
  run.W1 = rounded(run.W1 / largest);
  run.W2 = rounded(run.W2 / largest);
  state.death.s0 = rounded(1.0L - run.W0);
  state.death.s1 = rounded(1.0L - run.W1);
  state.death.s2 = rounded(1.0L - run.W2);
}

std::int32_t checkConditions(const SimulationState& state) {
  const RunParameters& run = state.run;
  std::int32_t condition = 0;
  if (run.N > 10000) condition = 1;
  if (!(run.q > 0)) condition = 2;
  if (!(run.q < 1)) condition = 3;
  if (static_cast<Wide>(run.W0) * run.W1 * run.W2 < 0) condition = 4;
  if (run.N < 10) condition = 5;
  if (run.runOption > 3) condition = 6;
  if (run.F > 1 || run.F < 0) condition = 7;
  // Only a line that passes the seven: one that fails any keeps its number.
  if (condition == 0 && largestFitness(run) == 0) condition = zeroFitnessCondition;
  return condition;
}

bool takeInitialConditions(SimulationState& state) {
  RunParameters& run = state.run;
  if (state.entryMode == 1) takeCounts(state);
  if (run.runOption == 0) state.reuse.F = run.F = state.enteredF;
  if (run.N == 9999) run.N = 10000;
  if (run.N != 0) state.reuse.N = run.N;
  if (run.q != 0) state.reuse.q = run.q;
  state.generationLimit = 1000;
  if (run.runOption > 0) {
    run.q = state.reuse.q;
    run.N = state.reuse.N;
    run.F = state.reuse.F;
    run.W0 = rounded(1.0L - state.death.s0);
    run.W1 = rounded(1.0L - state.death.s1);
    run.W2 = rounded(1.0L - state.death.s2);
    if (run.runOption == 3) state.generationLimit = 60;
  }

  state.condition = checkConditions(state);
  if (state.condition != 0) {
    FieldValue values[] = {integerValue(state.condition)};
    writeMessage(state.console, message::illegalInput, values);
    return false;
  }

  state.previousQ = run.q;
  state.p = rounded(1.0L - run.q);
  state.poolFrequencyA = state.p;
  if (state.entryMode == 0) takeFrequencies(state);
  normaliseFitness(state);
  writeReport(state);
  return true;
}
