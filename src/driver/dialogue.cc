#include "driver/dialogue.h"

#include <array>

#include "console/messages.h"
#include "driver/initial_conditions.h"
#include "model/generation.h"
#include "model/history.h"
#include "plot/plot.h"

namespace {

using Values = std::array<FieldValue, 8>;

// Seed line, then the data line of its entry mode; false for any other mode.
bool readRunLines(SimulationState& state) {
  Console& console = state.console;
  Values v{};
  writeMessage(console, message::seedPrompt);
  readLine(console, inputLine::seed, v);
  state.entryMode = v[0].integer;
  state.seed = v[1].integer;

  RunParameters& run = state.run;
  if (state.entryMode == 0) {
    writeMessage(console, message::frequencyPrompt);
    readLine(console, inputLine::frequencyData, v);
    run.runOption = v[0].integer;
    run.q = v[1].real;
    run.N = v[2].integer;
    run.W0 = v[3].real;
    run.W1 = v[4].real;
    run.W2 = v[5].real;
    state.enteredF = v[6].real;
  } else if (state.entryMode == 1) {
    writeMessage(console, message::countPrompt);
    readLine(console, inputLine::countData, v);
    run.runOption = v[0].integer;
    state.enteredCounts = {v[1].integer, v[2].integer, v[3].integer};
    run.W0 = v[4].real;
    run.W1 = v[5].real;
    run.W2 = v[6].real;
    state.enteredF = v[7].real;
  } else {
    return false;
  }
  return true;
}

std::int32_t readAnswer(SimulationState& state) {
  writeMessage(state.console, message::menuPrompt);
  Values v{};
  readLine(state.console, inputLine::answer, v);
  state.answer = v[0].integer;
  return state.answer;
}

void writeGenerationReport(SimulationState& state) {
  const GenerationResult& r = state.result;
  FieldValue values[] = {
      integerValue(state.generation), realValue(r.freqABefore),  realValue(r.freqBBefore),
      integerValue(r.zygotes.aa),     integerValue(r.zygotes.ab), integerValue(r.zygotes.bb),
      realValue(r.freqAAfter),        realValue(r.freqBAfter),    integerValue(r.survivors.aa),
      integerValue(r.survivors.ab),   integerValue(r.survivors.bb), integerValue(r.deaths),
      realValue(r.deltaQ)};
  writeMessage(state.console, message::generationReport, values);
}

// New fitness from the menu. The values are not checked, but a largest
// fitness of 0 cannot be normalised: it is reported and the old fitness stays.
void changeFitness(SimulationState& state) {
  writeMessage(state.console, message::newFitnessPrompt);
  Values v{};
  readLine(state.console, inputLine::newFitness, v);
  RunParameters candidate = state.run;
  candidate.W0 = v[0].real;
  candidate.W1 = v[1].real;
  candidate.W2 = v[2].real;
  if (largestFitness(candidate) == 0) {
    FieldValue values[] = {integerValue(zeroFitnessCondition)};
    writeMessage(state.console, message::illegalInput, values);
    return;
  }
  state.run = candidate;
  normaliseFitness(state);
}

enum class RunEnd : std::uint8_t { Finished, StartOver, Exit };

RunEnd runGenerations(SimulationState& state) {
  const bool reports = state.run.runOption < 2;
  for (state.generation = 1; state.generation <= state.generationLimit; ++state.generation) {
    if (runGeneration(state, state.generation)) break;  // absorbed or extinct
    if (!reports) continue;
    if (state.generation != 1 && (state.generation - 1) % 10 == 0) {
      MenuChoice choice = runMenu(state);
      if (choice == MenuChoice::Exit) return RunEnd::Exit;
      if (choice == MenuChoice::StartOver) return RunEnd::StartOver;
    }
    writeGenerationReport(state);
  }
  return RunEnd::Finished;
}

}  // namespace

MenuChoice runMenu(SimulationState& state) {
  for (;;) {
    std::int32_t answer = readAnswer(state);
    if (answer < 0) return MenuChoice::Exit;
    if (answer == 0) {
      writeMessage(state.console, message::columnHeader);
      return MenuChoice::Report;
    }
    if (answer == 1) return MenuChoice::StartOver;
    if (answer == 2) {
      plotFrequency(state, state.plotHistory, state.generation - 1);
    } else if (answer == 3) {
      changeFitness(state);
    } else {
      return MenuChoice::Report;
    }
  }
}

void finishRun(SimulationState& state) {
  Console& console = state.console;
  state.finalGeneration = state.generation;
  state.trajectoryCount = trajectoryCountFor(state.finalGeneration);
  if (state.run.runOption >= 2) {
    std::array<FieldValue, trajectoryLength> values;
    for (std::int32_t k = 0; k < state.trajectoryCount; ++k)
      values[k] = realValue(state.trajectory[k]);
    writeMessage(console, message::trajectoryListing,
                 std::span<const FieldValue>{values.data(),
                                             static_cast<std::size_t>(state.trajectoryCount)});
  }
  if (state.outcome == RunOutcome::LimitReached) return;
  if (state.outcome == RunOutcome::Extinction) {
    FieldValue values[] = {integerValue(state.finalGeneration)};
    writeMessage(console, message::extinction, values);
    return;
  }
  const Real freqB = state.result.freqBAfter;
  FieldValue values[] = {realValue(freqB), integerValue(state.finalGeneration)};
  if (freqB == 1) writeMessage(console, message::fixation, values);
  if (freqB == 0) writeMessage(console, message::loss, values);
  readLine(console, inputLine::waitLine, {});
  plotFrequency(state, state.plotHistory, plotLength);
}

void runDialogue(SimulationState& state) {
  writeMessage(state.console, message::banner);
  for (;;) {  // the seed prompt: the start-over point
    if (!readRunLines(state)) continue;
    if (!takeInitialConditions(state)) continue;
    std::int32_t answer = readAnswer(state);
    if (answer == -1) return;
    if (answer == 1) continue;
    if (answer == 0 && state.run.runOption < 2) writeMessage(state.console, message::columnHeader);
    RunEnd end = runGenerations(state);
    if (end == RunEnd::Exit) return;
    if (end == RunEnd::Finished) finishRun(state);
  }
}
