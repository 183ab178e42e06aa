/*
 * Keeps the text of a run's data line at its start and, when the run ends, builds one EndedRun
 * from the state for the host and the watcher. keepRunStart has to run before the next line is
 * read, since it copies whatever line was read last.
 */
#include "driver/run_hand_over.h"

#include "driver/simulation_state.h"

void keepRunStart(SimulationState& state) {
  RunHandOver& kept = state.handOver;
  const std::string_view line = lineJustRead(state.console);
  // copy cuts a line longer than the buffer and writes no terminating zero, so the text is only
  // valid together with its length.
  kept.dataLineLength = line.copy(kept.dataLine, sizeof kept.dataLine);
}

namespace {

EndedRunOutcome outcomeOf(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::Fixation:
      return EndedRunOutcome::Fixation;
    case RunOutcome::Loss:
      return EndedRunOutcome::Loss;
    case RunOutcome::Extinction:
      return EndedRunOutcome::Extinction;
    case RunOutcome::LimitReached:
      break;
  }
  return EndedRunOutcome::LimitReached;
}

}  // namespace

void handOverRun(SimulationState& state) {
  const RunHandOver& kept = state.handOver;
  if (!takesEndedRuns() && kept.watcher == nullptr) return;
  const Population& population = state.population;
  const EndedRunOutcome outcome = outcomeOf(population.outcome);
  // The loop leaves `generation` at the absorbing generation, or one past
  // the limit; an extinct generation has no f[B] after selection.
  std::int32_t last = state.dialogue.generation;
  if (outcome == EndedRunOutcome::LimitReached) last -= 1;
  // Extinction at generation 5 leaves four recorded values; extinction at generation 0 would give
  // -1, which the next line raises to 0.
  std::int32_t recorded = outcome == EndedRunOutcome::Extinction ? last - 1 : last;
  if (recorded < 0) recorded = 0;
  if (recorded > trajectoryLength) recorded = trajectoryLength;
  const RunParameters& start = state.start.run;
  const EndedRun run{outcome,
                     last,
                     start.q,
                     start.N,
                     start.W0,
                     start.W1,
                     start.W2,
                     start.F,
                     {kept.dataLine, kept.dataLineLength},
                     {population.trajectory.data(), static_cast<std::size_t>(recorded)}};
  if (takesEndedRuns()) handOverEndedRun(run);
  if (kept.watcher != nullptr) kept.watcher(kept.watcherContext, run);
}
