#include "model/data_line.h"

#include "model/fitness.h"

namespace {

// A count line's N, q and genotype frequencies, before the line is checked.
void takeCounts(const GenotypeCounts& c, InitialConditions& start) {
  RunParameters& run = start.run;
  run.N = c.aa + c.ab + c.bb;
  if (run.N == 0) {  // nothing to divide by; the line fails condition 5 or reuses q and N
    start.fAA = start.fAB = start.fBB = 0;
    run.q = 0;
    return;
  }
  const Wide n(run.N);
  start.fAA = rounded(Wide(c.aa) / n);
  start.fAB = rounded(Wide(c.ab) / n);
  start.fBB = rounded(Wide(c.bb) / n);
  run.q = rounded(Wide(c.bb * 2 + c.ab) / Wide(run.N * 2));
}

// Hardy-Weinberg proportions with inbreeding.
void takeFrequencies(InitialConditions& start) {
  const Wide p(start.p), q(start.run.q), F(start.run.F), one(1), two(2);
  start.fAA = rounded(p * p * (one - F) + p * F);
  start.fAB = rounded((one - F) * p * q * two);
  start.fBB = rounded(q * q * (one - F) + q * F);
}

// Options 1 to 3 (and 4 to 9, which then fail): q, N and F of the memory,
// the fitness that the last death probabilities stand for.
void takeReused(const ReuseMemory& reuse, const DeathProbability& death, RunParameters& run) {
  const Wide one(1);
  run.q = reuse.q;
  run.N = reuse.N;
  run.F = reuse.F;
  run.W0 = rounded(one - Wide(death.s0));
  run.W1 = rounded(one - Wide(death.s1));
  run.W2 = rounded(one - Wide(death.s2));
}

}  // namespace

TakenLine takeDataLine(const DataLine& line, const ReuseMemory& memory,
                       const DeathProbability& lastDeath) {
  TakenLine taken{memory, illegalInput::none, {}};
  ReuseMemory& reuse = taken.reuse;
  InitialConditions& start = taken.start;
  RunParameters& run = start.run;
  run = {line.runOption, line.q, line.N, line.W0, line.W1, line.W2, 0};
  if (line.entryMode == countEntry) takeCounts(line.counts, start);
  if (run.runOption == freshValues) reuse.F = run.F = line.F;
  if (run.N == populationTypedAsLargest) run.N = largestPopulation;
  if (run.N != 0) reuse.N = run.N;
  if (run.q != 0) reuse.q = run.q;
  start.generationLimit = run.runOption == shortSilentRun ? plotLength : trajectoryLength;
  if (run.runOption > freshValues) takeReused(reuse, lastDeath, run);

  taken.condition = checkConditions(run);
  if (taken.condition != illegalInput::none) {
    start = {};
    return taken;
  }
  start.p = rounded(Wide(1) - Wide(run.q));
  if (line.entryMode == frequencyEntry) takeFrequencies(start);
  const RelativeFitness fitness = normaliseFitness(run.W0, run.W1, run.W2);
  run.W0 = fitness.W0;
  run.W1 = fitness.W1;
  run.W2 = fitness.W2;
  start.death = fitness.death;
  return taken;
}

std::int32_t checkConditions(const RunParameters& run) {
  using namespace illegalInput;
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

void startRun(Population& population, const InitialConditions& start) {
  population.run = start.run;
  population.previousQ = start.run.q;
  population.poolFrequencyA = start.p;
  setDeathProbabilities(population, start.death);
}
