// The terminal question, the choice of presentation and the picture sent
// again on a notice, on the in-memory host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/messages.h"
#include "display/screen_display.h"
#include "display/terminal_answers.h"
#include "display/terminal_display.h"
#include "driver/in_process.h"
#include "driver/simulation_state.h"
#include "graphics/screen.h"
#include "host/streams.h"
#include "memory_host/memory_host.h"
#include "picture/png_encoder.h"

namespace {

std::unique_ptr<Console> openMemoryConsole() {
  auto console = std::make_unique<Console>();
  openConsole(*console, standardInput, standardOutput, standardError);
  console->out.exitProcess = throwProgramExit;
  return console;
}

std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(PresentationChoice, FromTheEnvironmentAndTheAnswers) {
  struct Case {
    TerminalEnvironment environment;
    bool kitty, sixel;
    Presentation chosen;
  };
  const Case cases[] = {
      {{"xterm", true}, true, true, Presentation::Kitty},
      {{"xterm", true}, false, true, Presentation::Sixel},
      {{"xterm", true}, false, false, Presentation::Cells},
      {{"xterm", false}, false, false, Presentation::AsciiCells},
      {{"xterm", false}, false, true, Presentation::Sixel},
      {{"dumb", true}, true, true, Presentation::PlainText},
      {{"", true}, true, true, Presentation::PlainText},  // TERM not set
      {{"dumber", true}, false, false, Presentation::Cells},
  };
  for (const Case& c : cases)
    EXPECT_EQ(choosePresentation(terminalSetting(c.environment), c.kitty, c.sixel), c.chosen)
        << c.environment.term << " utf8 " << c.environment.utf8 << " kitty " << c.kitty
        << " sixel " << c.sixel;
}

TEST(TerminalQuestion, AnswersAtTheirTimesChooseThePresentation) {
  struct Case {
    const char* what;
    std::vector<TimedBytes> answers;
    Presentation chosen;
    int pixelWidth, pixelHeight;
    std::string typed;  // handed to the reader
  };
  const Case cases[] = {
      {"sixel at once", {{3, "\033[?62;4;22c"}}, Presentation::Sixel, 0, 0, ""},
      {"kitty, pixels and the cursor",
       {{2, "\033[?25;1$y\033[4;480;640t"}, {4, "\033_Gi=31;OK\033\\\033[?62c"}},
       Presentation::Kitty, 640, 480, ""},
      {"kitty's OK after the attributes", {{2, "\033[?62c\033_Gi=31;OK\033\\"}},
       Presentation::Cells, 0, 0, ""},
      {"no answer", {}, Presentation::Cells, 0, 0, ""},
      {"the attributes too late", {{600, "\033[?62;4c"}}, Presentation::Cells, 0, 0, ""},
      {"typed before the answers", {{1, "12\n"}, {3, "\033[?62;4c"}}, Presentation::Sixel, 0,
       0, "12\n"},
      {"erased while asked", {{1, "13\x7f"}, {3, "\033[?62c"}, {4, "4\n"}},
       Presentation::Cells, 0, 0, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetMemoryHost();
    MemoryHost& host = memoryHost();
    host.input = c.answers;
    auto console = openMemoryConsole();
    TerminalDisplay display{};
    TerminalTaken taken{};
    ASSERT_TRUE(takeTerminal(display, taken, console->out, *console));
    EXPECT_EQ(display.presentation, c.chosen);
    EXPECT_EQ(display.pixelWidth, c.pixelWidth);
    EXPECT_EQ(display.pixelHeight, c.pixelHeight);
    EXPECT_EQ(host.output[1].substr(0, terminalQuestions.size()), terminalQuestions);
    EXPECT_EQ(host.modeLog, (std::vector<std::string>{"byte by byte, no echo", "line input, no echo"}));
    EXPECT_TRUE(host.held);
    const InputStream& input = console->input;
    std::string typed(input.bytes + input.start, input.end - input.start);
    EXPECT_EQ(typed, c.typed);
    giveTerminalBack(display, taken, console->out);
    EXPECT_FALSE(host.held);
    EXPECT_EQ(host.modeLog.back(), "given back");
  }
}

TEST(TerminalQuestion, ADumbTerminalIsNeitherAskedNorTaken) {
  resetMemoryHost();
  MemoryHost& host = memoryHost();
  host.environment = {"dumb", true};
  auto console = openMemoryConsole();
  TerminalDisplay display{};
  TerminalTaken taken{};
  ASSERT_TRUE(takeTerminal(display, taken, console->out, *console));
  EXPECT_EQ(display.presentation, Presentation::PlainText);
  flushOutput(*console);
  EXPECT_EQ(host.output[1], "");
  EXPECT_TRUE(host.modeLog.empty());
  EXPECT_FALSE(host.held);
}

TEST(ScreenDisplay, ANoticeBeforeTheLineSendsThePictureAgainForTheNewWindow) {
  struct Case {
    const char* what;
    std::vector<TimedNotice> notices;
    std::size_t pictures;
  };
  const WindowSize larger{50, 120, 0, 0};
  const Case cases[] = {
      {"none", {}, 1},
      {"a window change", {{10, {true, false}, larger}}, 2},
      {"a continue", {{10, {false, true}, larger}}, 2},
      {"two before the line", {{10, {true, false}, larger}, {12, {false, true}, larger}}, 3},
      {"one after the line", {{30, {true, false}, larger}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetMemoryHost();
    MemoryHost& host = memoryHost();
    host.input = {{2, "\033[?62c"}, {20, "\n"}};
    host.notices = c.notices;
    auto console = openMemoryConsole();
    auto screen = std::make_unique<GraphicsScreen>();
    ScreenDisplay display{console.get(), {}};
    ASSERT_TRUE(setDisplayMode(display, *screen, graphicsMode));
    showScreen(display, *screen);
    awaitClosingLine(display, *screen);
    EXPECT_EQ(host.nextInput, 1u);  // the line is there to read, not yet read
    // Each picture of cells ends with the colours reset and the cursor put below it.
    EXPECT_EQ(occurrences(host.output[1], "\033[0m\033["), c.pictures);
    if (c.pictures > 1) {
      EXPECT_EQ(display.terminal.rows, larger.rows);
    }
    setDisplayMode(display, *screen, startupMode);
  }
}

// With the output elsewhere and the input at the terminal, the question and
// the picture go to the controlling terminal, closed again with the plot;
// with neither at a terminal, or no controlling terminal, nothing is shown.
TEST(ScreenDisplay, WithTheOutputElsewhereThePictureGoesToTheControllingTerminal) {
  struct Case {
    const char* what;
    bool inputTerminal, controlling;
    bool shown;
  };
  const Case cases[] = {
      {"input at the terminal", true, true, true},
      {"no controlling terminal", true, false, false},
      {"input elsewhere too", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetMemoryHost();
    MemoryHost& host = memoryHost();
    host.terminal[0] = c.inputTerminal;
    host.terminal[1] = false;
    host.hasControllingTerminal = c.controlling;
    host.input = {{2, "\033[?62;4c"}, {20, "\n"}};
    auto console = openMemoryConsole();
    writeBytes(*console, "dialogue");
    auto screen = std::make_unique<GraphicsScreen>();
    ScreenDisplay display{console.get(), {}};
    EXPECT_EQ(setDisplayMode(display, *screen, graphicsMode), c.shown);
    showScreen(display, *screen);
    awaitClosingLine(display, *screen);
    setDisplayMode(display, *screen, startupMode);
    flushOutput(*console);
    EXPECT_EQ(host.output[1], "dialogue");
    EXPECT_FALSE(host.controllingOpen);
    if (!c.shown) {
      EXPECT_EQ(host.controllingOutput, "");
      continue;
    }
    EXPECT_EQ(host.controllingOutput.substr(0, terminalQuestions.size()), terminalQuestions);
    EXPECT_NE(host.controllingOutput.find("\033P"), std::string::npos);  // the sixel picture
    EXPECT_EQ(host.modeLog.back(), "given back");
  }
}

// A controlling terminal that refuses the picture (hung up, with the hang-up
// signal ignored) leaves the transcript whole: no report of a refused output,
// and the dialogue goes on, on its own output, without pictures.
TEST(ScreenDisplay, AControllingTerminalThatRefusesThePictureEndsNothing) {
  resetMemoryHost();
  MemoryHost& host = memoryHost();
  host.terminal[1] = false;
  host.controllingRefuses = true;
  host.input = {{20, "\n"}, {600, "\n"}, {1200, "7\n"}};
  auto console = openMemoryConsole();
  auto screen = std::make_unique<GraphicsScreen>();
  ScreenDisplay display{console.get(), {}};
  for (int plot = 0; plot < 2; ++plot) {
    writeBytes(*console, "dialogue ");
    setDisplayMode(display, *screen, graphicsMode);
    showScreen(display, *screen);
    awaitClosingLine(display, *screen);
    readLine(*console, inputLine::waitLine, {});
    setDisplayMode(display, *screen, startupMode);
  }
  FieldValue answer{};
  readLine(*console, inputLine::answer, {&answer, 1});
  flushOutput(*console);
  EXPECT_EQ(answer.integer, 7);
  EXPECT_EQ(host.output[1], "dialogue dialogue ");
  EXPECT_EQ(host.output[2], "");
  EXPECT_EQ(host.controllingOutput, "");
  EXPECT_FALSE(host.controllingOpen);
}

// A host that takes the plots shown (the web page's) gets each as it is shown:
// the screen's PNG file, the same bytes as encoded from the screen itself, and
// f[B] of the generations shown, from the menu the ten reported so far and at
// the end of the run sixty; a host that takes none gets nothing.
TEST(ShownPlot, EachPlotIsHandedOverWithItsPictureAndValues) {
  for (bool takes : {true, false}) {
    SCOPED_TRACE(takes ? "taken" : "not taken");
    resetMemoryHost();
    MemoryHost& host = memoryHost();
    host.terminal[0] = host.terminal[1] = host.terminal[2] = false;
    host.takesPlots = takes;
    // The README's run: the plot from the menu before generation 11, then
    // Enter at every menu up to the loss (after generation 61), the plot of
    // the first 60 generations, and -1 at the next run's first question.
    const std::string seedAndData = "0290196\n0.5000 1000 1.0000 0.9000 0.8000 0.0000\n";
    std::string typed = seedAndData + "\n2\n\n";
    for (int menu = 0; menu < 6; ++menu) typed += "\n";
    typed += "\n\n" + seedAndData + "-1\n";
    host.input = {{0, typed}};
    auto state = std::make_unique<SimulationState>();
    startInProcess(*state, standardInput, standardOutput, standardError);
    EXPECT_EQ(runInProcess(*state), 0);
    if (!takes) {
      EXPECT_TRUE(host.shownPlots.empty());
      continue;
    }
    ASSERT_EQ(host.shownPlots.size(), 2u);
    const ShownPlot& fromMenu = host.shownPlots[0];
    const ShownPlot& atEnd = host.shownPlots[1];
    const Real* history = state->population.plotHistory.data();
    EXPECT_EQ(fromMenu.values, std::vector<Real>(history, history + 10));
    EXPECT_EQ(atEnd.values, std::vector<Real>(history, history + 60));
    IndexedPicture image{screenWidth, screenHeight, {}};
    image.pixels.assign(state->screen.pixels.begin(), state->screen.pixels.end());
    EXPECT_EQ(atEnd.png, encodePng(image, state->screen.palette));
    EXPECT_NE(fromMenu.png, atEnd.png);
  }
}

// A host that takes the runs that end (the web page's) gets each run at its
// end, with what it ran with and its f[B] of every generation; the program
// writes the same bytes whether the host takes them or not. The README's
// run is lost at the generation its message names; after a neutral line
// left at its first question (no end), a silent run of 60 generations of
// N 10000 ends at its limit: drift that small absorbs nothing so soon.
TEST(EndedRun, EachRunThatEndsIsHandedOverAndTheOutputStaysTheSame) {
  std::string outputs[2];
  for (bool takes : {true, false}) {
    SCOPED_TRACE(takes ? "taken" : "not taken");
    resetMemoryHost();
    MemoryHost& host = memoryHost();
    host.terminal[0] = host.terminal[1] = host.terminal[2] = false;
    host.takesRuns = takes;
    host.takesPlots = true;
    const std::string data = "0.5000 1000 1.0000 0.9000 0.8000 0.0000";
    std::string typed = "0290196\n" + data + "\n\n";
    for (int menu = 0; menu < 6; ++menu) typed += "\n";
    typed += "\n\n0290196\n0.5000 0100 1.0000 1.0000 1.0000 0.0000\n1\n";
    typed += "0290196\n3.5000 9999\n\n0290196\n" + data + "\n-1\n";
    host.input = {{0, typed}};
    auto state = std::make_unique<SimulationState>();
    startInProcess(*state, standardInput, standardOutput, standardError);
    EXPECT_EQ(runInProcess(*state), 0);
    outputs[takes ? 0 : 1] = host.output[standardOutput];
    if (!takes) {
      EXPECT_TRUE(host.endedRuns.empty());
      continue;
    }
    ASSERT_EQ(host.endedRuns.size(), 2u);
    const HandedRun& lost = host.endedRuns[0];
    const std::string& out = host.output[standardOutput];
    const std::size_t message = out.find(": loss at generation ");
    ASSERT_NE(message, std::string::npos);
    EXPECT_EQ(lost.outcome, EndedRunOutcome::Loss);
    EXPECT_EQ(lost.lastGeneration, std::stoi(out.substr(message + 21, 5)));
    EXPECT_EQ(lost.dataLine, data);
    EXPECT_EQ((std::vector<Real>{lost.q, lost.W0, lost.W1, lost.W2, lost.F}),
              (std::vector<Real>{0.5f, 1.0f, 0.9f, 0.8f, 0.0f}));
    EXPECT_EQ(lost.N, 1000);
    ASSERT_EQ(lost.values.size(), static_cast<std::size_t>(lost.lastGeneration));
    EXPECT_EQ(lost.values.back(), 0.0f);
    // Its first generations are those the plot at the run's end showed.
    ASSERT_EQ(host.shownPlots.size(), 1u);
    const std::size_t shown = std::min<std::size_t>(60, lost.values.size());
    EXPECT_EQ(std::vector<Real>(lost.values.begin(), lost.values.begin() + shown),
              std::vector<Real>(host.shownPlots[0].values.begin(),
                                host.shownPlots[0].values.begin() + shown));

    const HandedRun& limit = host.endedRuns[1];
    EXPECT_EQ(limit.outcome, EndedRunOutcome::LimitReached);
    EXPECT_EQ(limit.lastGeneration, 60);
    EXPECT_EQ(limit.values.size(), 60u);
    EXPECT_EQ(limit.dataLine, "3.5000 9999");
    EXPECT_EQ(limit.N, 10000);
    EXPECT_EQ(limit.W2, 1.0f);  // the fitness last normalised
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

}  // namespace
