/*
 * Turns the data line held in the dialogue into the start of a run: takeDataLine judges it, a
 * refused line is answered with its condition number and leaves state.start as it was, and an
 * accepted one goes through startRun before its report is written.
 */
#include "driver/initial_conditions.h"

#include "console/messages.h"

namespace {

void writeReport(Console& console, const InitialConditions& start) {
  const RunParameters& run = start.run;
  FieldValue heading[] = {integerValue(run.N)};
  writeMessage(console, message::initialHeading, heading);
  FieldValue table[] = {realValue(start.p),   realValue(run.q),     realValue(start.fAA),
                        realValue(start.fAB), realValue(start.fBB), realValue(run.W0),
                        realValue(run.W1),    realValue(run.W2),    realValue(run.F)};
  writeMessage(console, message::initialTable, table);
}

}  // namespace

bool takeInitialConditions(SimulationState& state) {
  Dialogue& dialogue = state.dialogue;
  const TakenLine taken = takeDataLine(dialogue.line, dialogue.reuse, state.population.death);
  // Kept before the condition is looked at, so even a refused line passes its reuse memory on to
  // the next.
  dialogue.reuse = taken.reuse;
  if (taken.condition != illegalInput::none) {
    FieldValue values[] = {integerValue(taken.condition)};
    writeMessage(state.console, message::illegalInput, values);
    return false;
  }
  state.start = taken.start;
  startRun(state.population, state.start);
  writeReport(state.console, state.start);
  return true;
}
