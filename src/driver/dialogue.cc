/*
 * Leads the user from a seed line and a data line through the generations to the end of a run and
 * back to the seed prompt, until an answer exits. The helpers share one SimulationState: the data
 * line waits in its dialogue part for takeInitialConditions, and the generation counter there
 * serves the reports, the menu's plot and the end of the run. runGenerations drives the step and
 * stops for menus; the RunEnd it returns tells runDialogue whether to finish the run, start over
 * or return.
 */
#include "driver/dialogue.h"

#include <array>

#include "console/messages.h"
#include "driver/font_search.h"
#include "driver/initial_conditions.h"
#include "driver/plot_window.h"
#include "driver/run_hand_over.h"
#include "model/data_line.h"
#include "model/fitness.h"
#include "model/generation.h"
#include "model/history.h"

namespace {

// Room for the values of any input line; messages.h names each line's values.
using Values = std::array<FieldValue, 8>;
static_assert(valueCount(inputLine::countDataFields) <= Values{}.size() &&
              valueCount(inputLine::frequencyDataFields) <= Values{}.size());

// The data line of the seed line's entry mode, as typed.
DataLine readDataLine(Console& console, EntryMode entryMode) {
  Values v{};
  // The using directive stays inside these braces because both value namespaces have names such as
  // runOption and W0, which would be ambiguous with both in force. Any mode but frequencyEntry
  // falls through to the count line, so the mode must have been checked before.
  if (entryMode == frequencyEntry) {
    writeMessage(console, message::frequencyPrompt);
    readLine(console, inputLine::frequencyData, v);
    using namespace inputLine::frequencyValue;
    return {.entryMode = entryMode,
            .runOption = v[runOption].integer,
            .q = v[q].real,
            .N = v[N].integer,
            .counts = {},
            .W0 = v[W0].real,
            .W1 = v[W1].real,
            .W2 = v[W2].real,
            .F = v[F].real};
  }
  writeMessage(console, message::countPrompt);
  readLine(console, inputLine::countData, v);
  using namespace inputLine::countValue;
  return {.entryMode = entryMode,
          .runOption = v[runOption].integer,
          .q = 0,
          .N = 0,
          .counts = {v[aa].integer, v[ab].integer, v[bb].integer},
          .W0 = v[W0].real,
          .W1 = v[W1].real,
          .W2 = v[W2].real,
          .F = v[F].real};
}

// Seed line, then the data line of its entry mode; false for any other mode.
bool readRunLines(SimulationState& state) {
  Dialogue& dialogue = state.dialogue;
  Values v{};
  writeMessage(state.console, message::seedPrompt);
  readLine(state.console, inputLine::seed, v);
  // Mode and seed are stored before the mode is checked, so a refused seed line still replaces
  // both; no message is written for it, the seed prompt just comes again.
  dialogue.entryMode = v[inputLine::seedValue::entryMode].integer;
  state.population.seed = v[inputLine::seedValue::seed].integer;
  if (dialogue.entryMode != frequencyEntry && dialogue.entryMode != countEntry) return false;
  dialogue.line = readDataLine(state.console, dialogue.entryMode);
  return true;
}

std::int32_t readAnswer(SimulationState& state) {
  writeMessage(state.console, message::menuPrompt);
  Values v{};
  readLine(state.console, inputLine::answer, v);
  state.dialogue.answer = v[0].integer;
  return state.dialogue.answer;
}

void writeGenerationReport(SimulationState& state) {
  const GenerationResult& r = state.population.result;
  FieldValue values[] = {integerValue(state.dialogue.generation),
                         realValue(r.freqABefore),
                         realValue(r.freqBBefore),
                         integerValue(r.zygotes.aa),
                         integerValue(r.zygotes.ab),
                         integerValue(r.zygotes.bb),
                         realValue(r.freqAAfter),
                         realValue(r.freqBAfter),
                         integerValue(r.survivors.aa),
                         integerValue(r.survivors.ab),
                         integerValue(r.survivors.bb),
                         integerValue(r.deaths),
                         realValue(r.deltaQ)};
  writeMessage(state.console, message::generationReport, values);
}

// New fitness from the menu. The values are not checked, but a largest
// fitness of 0 cannot be normalised: it is reported and the old fitness stays.
void changeFitness(SimulationState& state) {
  writeMessage(state.console, message::newFitnessPrompt);
  Values v{};
  readLine(state.console, inputLine::newFitness, v);
  const Real W0 = v[inputLine::newFitnessValue::W0].real;
  const Real W1 = v[inputLine::newFitnessValue::W1].real;
  const Real W2 = v[inputLine::newFitnessValue::W2].real;
  if (largestFitness(W0, W1, W2) == 0) {
    FieldValue values[] = {integerValue(illegalInput::zeroLargestFitness)};
    writeMessage(state.console, message::illegalInput, values);
    return;
  }
  setFitness(state.population, W0, W1, W2);
}

enum class RunEnd : std::uint8_t { Finished, StartOver, Exit };

// Plotting and new fitness have no value here: runMenu deals with them itself and asks again.
enum class MenuChoice : std::uint8_t {
  Report,     // write this generation's report
  StartOver,  // back to the seed prompt
  Exit,
};

// Menu answers; every negative answer exits, and 4 to 99 go on like 0
// without the column header.
constexpr std::int32_t headerAndReport = 0;
constexpr std::int32_t startOver = 1;
constexpr std::int32_t showPlot = 2;
constexpr std::int32_t newFitness = 3;
// The first prompt exits only on exactly this answer.
constexpr std::int32_t exitAtFirstPrompt = -1;

constexpr std::int32_t generationsBetweenMenus = 10;

// The plot of the first `count` generations. The font file is found and read
// for the first plot and kept for the others.
void plot(SimulationState& state, std::int32_t count) {
  if (!state.dialogue.plotFontRead) {
    registerFontFile(state.screen, plotFontFile);
    // Set whatever registerFontFile returns, so a font that was not found is not looked for again
    // at the next plot.
    state.dialogue.plotFontRead = true;
  }
  showPlotWindow(state.screen, state.display, state.console, state.population.plotHistory, count);
}

// The menu shown every ten generations.
MenuChoice runMenu(SimulationState& state) {
  for (;;) {
    std::int32_t answer = readAnswer(state);
    if (answer < 0) return MenuChoice::Exit;
    if (answer == headerAndReport) {
      writeMessage(state.console, message::columnHeader);
      return MenuChoice::Report;
    }
    if (answer == startOver) return MenuChoice::StartOver;
    if (answer == showPlot) {
      // The counter already stands at the generation whose report is still to come: in the menu at
      // generation 11 the plot covers the first 10.
      plot(state, state.dialogue.generation - 1);
    } else if (answer == newFitness) {
      changeFitness(state);
    } else {
      return MenuChoice::Report;
    }
  }
}

RunEnd runGenerations(SimulationState& state, GenerationStep step) {
  Dialogue& dialogue = state.dialogue;
  const bool reports = reportsGenerations(state.population.run.runOption);
  for (dialogue.generation = 1; dialogue.generation <= state.start.generationLimit;
       ++dialogue.generation) {
    const std::int32_t g = dialogue.generation;
    if (step(state.population, g)) break;  // absorbed or extinct
    // Without reports there are no menus either, so such a run goes on to its end without asking.
    if (!reports) continue;
    // The first menu comes at g = 11, where 10 % 10 is 0, the next at 21; g = 1 would give 0 as
    // well and is ruled out separately. The step for g has already run, so fitness entered in the
    // menu comes too late for it.
    if (g != 1 && (g - 1) % generationsBetweenMenus == 0) {
      MenuChoice choice = runMenu(state);
      if (choice == MenuChoice::Exit) return RunEnd::Exit;
      if (choice == MenuChoice::StartOver) return RunEnd::StartOver;
    }
    writeGenerationReport(state);
  }
  return RunEnd::Finished;
}

// The end of a run: listing, message, wait and plot.
void finishRun(SimulationState& state) {
  Console& console = state.console;
  Dialogue& dialogue = state.dialogue;
  const Population& population = state.population;
  // After a break the counter is the generation that ended the run; after a loop that ran out it
  // is one past the limit, so a limit of 100 gives 101 here.
  dialogue.finalGeneration = dialogue.generation;
  dialogue.trajectoryCount = trajectoryCountFor(dialogue.finalGeneration);
  if (!reportsGenerations(population.run.runOption)) {
    // Only the first trajectoryCount elements are filled, and the span below passes just those;
    // the count must not exceed trajectoryLength.
    std::array<FieldValue, trajectoryLength> values;
    for (std::int32_t k = 0; k < dialogue.trajectoryCount; ++k)
      values[k] = realValue(population.trajectory[k]);
    writeMessage(console, message::trajectoryListing,
                 std::span<const FieldValue>{values.data(),
                                             static_cast<std::size_t>(dialogue.trajectoryCount)});
  }
  if (population.outcome == RunOutcome::LimitReached) return;
  if (population.outcome == RunOutcome::Extinction) {
    FieldValue values[] = {integerValue(dialogue.finalGeneration)};
    writeMessage(console, message::extinction, values);
    return;
  }
  const Real freqB = population.result.freqBAfter;
  FieldValue values[] = {realValue(freqB), integerValue(dialogue.finalGeneration)};
  // The comparisons are exact: a frequency strictly between 0 and 1 writes neither message but
  // still goes on to the wait and the plot.
  if (freqB == 1) writeMessage(console, message::fixation, values);
  if (freqB == 0) writeMessage(console, message::loss, values);
  readLine(console, inputLine::waitLine, {});
  plot(state, plotLength);
}

}  // namespace

void runDialogue(SimulationState& state, GenerationStep step) {
  writeMessage(state.console, message::banner);
  for (;;) {  // the seed prompt: the start-over point
    if (!readRunLines(state)) continue;
    if (!takeInitialConditions(state)) continue;
    keepRunStart(state);
    std::int32_t answer = readAnswer(state);
    // An answer of -2 starts the run here, though it would exit from the menu; so do 2 and 3,
    // without the column header.
    if (answer == exitAtFirstPrompt) return;
    if (answer == startOver) continue;
    if (answer == headerAndReport && reportsGenerations(state.population.run.runOption))
      writeMessage(state.console, message::columnHeader);
    RunEnd end = runGenerations(state, step);
    if (end == RunEnd::Exit) return;
    if (end == RunEnd::Finished) {
      // Comes before finishRun, which may wait for a line from the user and would hold the
      // hand-over back; finishRun sets finalGeneration and trajectoryCount only after it.
      handOverRun(state);
      finishRun(state);
    }
  }
}
