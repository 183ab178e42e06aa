/*
 * Turns one entered data line into a checked set of run parameters. takeInitialConditions derives
 * N and q from genotype counts when those were typed, settles typed against remembered values, and
 * only then calls checkConditions, so the checks see the values the run would use. A rejected line
 * returns before the fitness is set or the report written. The reuse memory in the shared state
 * lasts from one call to the next.
 */
#include "driver/initial_conditions.h"

#include <array>

#include "console/messages.h"
#include "model/fitness.h"

namespace {

Real rounded(Wide value) {
  return static_cast<Real>(value);
}

void takeCounts(Dialogue& dialogue, RunParameters& run) {
  const GenotypeCounts& c = dialogue.enteredCounts;
  run.N = c.aa + c.ab + c.bb;
  if (run.N == 0) {  // nothing to divide by; the line fails condition 5 or reuses q and N
    dialogue.fAA = dialogue.fAB = dialogue.fBB = 0;
    run.q = 0;
    return;
  }
  const Wide n(run.N);
  dialogue.fAA = rounded(Wide(c.aa) / n);
  dialogue.fAB = rounded(Wide(c.ab) / n);
  dialogue.fBB = rounded(Wide(c.bb) / n);
  // Each bb carries two B alleles and each ab one: counts 20, 50, 30 give (60 + 50) / 200 = 0.55.
  run.q = rounded(Wide(c.bb * 2 + c.ab) / Wide(run.N * 2));
}

// Hardy-Weinberg proportions with inbreeding.
void takeFrequencies(Dialogue& dialogue, const RunParameters& run) {
  const Wide p(dialogue.p), q(run.q), F(run.F), one(1), two(2);
  // The three shares sum to 1: p = 0.6, q = 0.4, F = 0.5 give 0.48, 0.24 and 0.28.
  dialogue.fAA = rounded(p * p * (one - F) + p * F);
  dialogue.fAB = rounded((one - F) * p * q * two);
  dialogue.fBB = rounded(q * q * (one - F) + q * F);
}

void writeReport(Console& console, const Dialogue& dialogue, const RunParameters& run) {
  FieldValue heading[] = {integerValue(run.N)};
  writeMessage(console, message::initialHeading, heading);
  FieldValue table[] = {realValue(dialogue.p),   realValue(run.q),        realValue(dialogue.fAA),
                        realValue(dialogue.fAB), realValue(dialogue.fBB), realValue(run.W0),
                        realValue(run.W1),       realValue(run.W2),       realValue(run.F)};
  writeMessage(console, message::initialTable, table);
}

}  // namespace

std::int32_t checkConditions(const SimulationState& state) {
  using namespace illegalInput;
  const RunParameters& run = state.population.run;
  // The tests run in ascending order and each match overwrites the last, so N = 5 with q = 0 sets
  // 2, then ends as 5.
  std::int32_t condition = none;
  if (run.N > largestPopulation) condition = populationTooLarge;
  if (!(run.q > 0)) condition = qNotAboveZero;
  if (!(run.q < 1)) condition = qNotBelowOne;
  if (Wide(run.W0) * Wide(run.W1) * Wide(run.W2) < Wide(0)) condition = negativeFitnessProduct;
  if (run.N < smallestPopulation) condition = populationTooSmall;
  if (run.runOption > lastRunOption) condition = unknownRunOption;
  if (run.F > 1 || run.F < 0) condition = inbreedingOutOfRange;
  // Only a line that passes the seven: one that fails any keeps its number.
  if (condition == none && largestFitness(run.W0, run.W1, run.W2) == 0)
    condition = zeroLargestFitness;
  return condition;
}

bool takeInitialConditions(SimulationState& state) {
  Dialogue& dialogue = state.dialogue;
  Population& population = state.population;
  RunParameters& run = population.run;
  ReuseMemory& reuse = dialogue.reuse;
  if (dialogue.entryMode == countEntry) takeCounts(dialogue, run);
  if (run.runOption == freshValues) reuse.F = run.F = dialogue.enteredF;
  if (run.N == populationTypedAsLargest) run.N = largestPopulation;
  // Zero leaves the remembered value alone. This happens before the checks, so a rejected line
  // still updates the memory, and before the reuse below, so a reuse line with N = 50 and q = 0
  // runs with 50 and the earlier q.
  if (run.N != 0) reuse.N = run.N;
  if (run.q != 0) reuse.q = run.q;
  dialogue.generationLimit = generationLimit;
  if (run.runOption > freshValues) {  // 1 to 3 reuse; so do 4 to 9, which then fail
    run.q = reuse.q;
    run.N = reuse.N;
    run.F = reuse.F;
    takeFitnessOfDeathProbabilities(population);
    if (run.runOption == shortSilentRun) dialogue.generationLimit = shortGenerationLimit;
  }

  dialogue.condition = checkConditions(state);
  if (dialogue.condition != illegalInput::none) {
    FieldValue values[] = {integerValue(dialogue.condition)};
    writeMessage(state.console, message::illegalInput, values);
    return false;
  }

  population.previousQ = run.q;
  dialogue.p = rounded(Wide(1) - Wide(run.q));
  population.poolFrequencyA = dialogue.p;
  // Needs p from above. In count mode the shares stay those of the typed counts, even when q was
  // replaced by the remembered one.
  if (dialogue.entryMode == frequencyEntry) takeFrequencies(dialogue, run);
  setFitness(population, run.W0, run.W1, run.W2);
  writeReport(state.console, dialogue, run);
  return true;
}
