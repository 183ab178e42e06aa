// A plot at a terminal in hostile surroundings: a font file that is no
// regular file, absurd window sizes, a terminal that never stops sending,
// a terminal left without line input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/messages.h"
#include "display/screen_display.h"
#include "driver/font_search.h"
#include "graphics/screen.h"
#include "support/graphics_scene.h"
#include "support/pty_child.h"
#include "support/terminal_plot.h"
#include "support/text.h"

namespace {

// The plot's sequence with the fonts of "helvb.fon" in `directory`: reports
// how many were registered and the line that closed the plot.
int plotWithFontFile(const std::string& directory, int report) {
  if (::chdir(directory.c_str()) != 0) return 8;
  auto console = std::make_unique<Console>();
  openConsole(*console, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  auto screen = newScreen();
  ScreenDisplay display{console.get(), {}};
  setDisplayMode(display, *screen, graphicsMode);
  int fonts = registerFontFile(*screen, "helvb.fon");
  showScreen(display, *screen);
  awaitClosingLine(display, *screen);
  readLine(*console, inputLine::waitLine, {});
  std::string line(console->line, console->lineLength);
  setDisplayMode(display, *screen, startupMode);
  std::string text = "fonts " + std::to_string(fonts) + ", line [" + line + "]";
  return ::write(report, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 9;
}

// A font file that would wait for a writer, or read the keyboard, counts as
// missing: the plot shows, and the line typed closes it.
TEST(HostileSurroundings, FontFileThatIsNoRegularFile) {
  struct Case {
    const char* what;
    bool fifo;  // else a symbolic link to the terminal
  };
  const Case cases[] = {{"a FIFO", true}, {"a link to /dev/tty", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string directory = makeTemporaryDirectory();
    const std::string font = directory + "/helvb.fon";
    ASSERT_EQ(c.fifo ? ::mkfifo(font.c_str(), 0600) : ::symlink("/dev/tty", font.c_str()), 0);
    ChildOnPty child =
        startChildOnPty([&](int report) { return plotWithFontFile(directory, report); });
    ASSERT_TRUE(waitFor(child.session, question));
    type(child.session, "\033[?6c");
    EXPECT_TRUE(waitFor(child.session, "\033[24;1H"));  // the cursor after the picture
    type(child.session, "typed\r");
    Ending ending = endChild(child);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.report, "fonts 0, line [typed]");
    EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
    closeChild(child);
    std::filesystem::remove_all(directory);
  }
}

// A character-cell picture needs no more cells than the screen has pixels
// for, however large the window says it is.
TEST(HostileSurroundings, WindowOfAbsurdlyManyCells) {
  const PtyWindow windows[] = {{65535, 65535}, {16386, 16384}};
  for (const PtyWindow& window : windows) {
    SCOPED_TRACE(std::to_string(window.rows) + " x " + std::to_string(window.columns));
    ChildOnPty child = startChildOnPty(plotOnTerminal, window);
    ASSERT_TRUE(waitFor(child.session, question));
    type(child.session, "\033[?6c");
    // 120 rows of 320 cells, then the cursor on the row below.
    EXPECT_TRUE(waitFor(child.session, "\033[0m\033[121;1H"));
    type(child.session, "\r");
    Ending ending = endChild(child);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.report, "mode set, line []");
    EXPECT_EQ(ending.shown.find("\033[122;1H"), std::string::npos);
    EXPECT_NE(ending.shown.find("\033[120;1H"), std::string::npos);
    EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
    closeChild(child);
  }
}

// Sends `first`, then carriage returns for as long as `sending` holds, as a
// terminal gone wrong might: as fast as the terminal takes them (`pauseUs`
// 0), or one after each pause.
std::thread keepSending(int master, std::string first, int pauseUs, std::atomic<bool>& sending) {
  return std::thread([master, first, pauseUs, &sending] {
    std::string returns(pauseUs == 0 ? 64 : 1, '\r');
    (void)!::write(master, first.data(), first.size());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sending && std::chrono::steady_clock::now() < until)
      if (::write(master, returns.data(), returns.size()) <= 0 || pauseUs > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs > 0 ? pauseUs : 200));
  });
}

// The terminal question takes half a second and a few KiB at most, however
// long the terminal goes on sending. Every carriage return the question
// reads is an empty line typed, so the first of them closes the plot.
TEST(HostileSurroundings, TerminalThatNeverStopsSending) {
  struct Case {
    const char* what;
    std::string first;
    int pauseUs;
    std::string_view pictureShown;
  };
  const Case cases[] = {
      {"never answering", "", 0, "\033[24;1H"},
      {"answering, then sending on", "\033[?62;4c", 0, sixelEnd},
      {"never answering, slowly", "", 10000, "\033[24;1H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOnPty child = startChildOnPty(plotOnTerminal);
    ASSERT_TRUE(waitFor(child.session, question));
    int master = child.session.master;
    int flags = ::fcntl(master, F_GETFL);
    ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
    std::atomic<bool> sending = true;
    std::thread terminal = keepSending(master, c.first, c.pauseUs, sending);
    // Well after the half second, but before the terminal stops by itself.
    EXPECT_TRUE(waitFor(child.session, c.pictureShown, 3000, child.session.seen.find(question)));
    sending = false;
    terminal.join();
    ::fcntl(master, F_SETFL, flags);
    expectEndedAndGivenBack(child, 0, "mode set, line []");
  }
}

// The program started at a terminal that another program left without line
// input, reading byte by byte with VMIN 0: a read that finds nothing typed
// yet waits for it instead of ending the input, at the prompts and at the
// plot. Here the terminal sends Enter as a line feed, and shows each line
// break as CR CR LF.
TEST(HostileSurroundings, TerminalLeftWithoutLineInput) {
  struct Step {
    const char* waitFor;
    std::string typed;
  };
  const Step toMenu[] = {{"counts\r\r\n", "0000000\n"},
                         {"     F\r\r\n", "0.5000 0010 1.0000 1.0000 1.0000 0.0000\n"},
                         {"[3]?\r\r\n", ""}};
  struct Case {
    const char* what;
    cc_t time;  // VTIME: tenths of a second a read may wait
    std::vector<Step> steps;
  };
  auto run = [&](std::initializer_list<Step> more) {
    std::vector<Step> steps(std::begin(toMenu), std::end(toMenu));
    steps.insert(steps.end(), more);
    return steps;
  };
  const Case cases[] = {
      {"exit at the menu", 0, run({{nullptr, "-1\n"}})},
      {"exit, reads that wait a tenth of a second", 1, run({{nullptr, "-1\n"}})},
      {"a plot at the end of the run", 0,
       run({{nullptr, "\n"},                   // the run, lost in generation 1
            {"generation     1\r\r\n", "\n"},  // the plot
            {"\033[c", "\033[?6c"},            // the terminal's answer
            {"\033[24;1H", "\n"},              // the picture, closed
            {"counts\r\r\n", "0000000\n"},
            {"     F\r\r\n", "0.5000 0010 1.0000 1.0000 1.0000 0.0000\n"},
            {"[3]?\r\r\n", "-1\n"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto byteByByte = [&c](termios modes) {
      modes.c_lflag &= static_cast<tcflag_t>(~ICANON);
      modes.c_cc[VMIN] = 0;
      modes.c_cc[VTIME] = c.time;
      return modes;
    };
    ChildOnPty child = startChildOnPty([&](int) {
      termios modes{};
      ::tcgetattr(STDIN_FILENO, &modes);
      modes = byteByByte(modes);
      ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
      ::execl(VARNIX_BINARY, VARNIX_BINARY, static_cast<char*>(nullptr));
      return 127;
    });
    for (const Step& step : c.steps) {
      if (step.waitFor != nullptr) {
        ASSERT_TRUE(waitFor(child.session, step.waitFor)) << visible(child.session.seen);
        child.session.seen.clear();  // the next wait looks only at what follows
      }
      type(child.session, step.typed);
    }
    Ending ending = endChild(child);
    EXPECT_EQ(ending.status, 0);
    EXPECT_NE(ending.shown.find("Stop - Program terminated."), std::string::npos)
        << visible(ending.shown);
    EXPECT_TRUE(sameModes(terminalModes(child), byteByByte(child.initial)));
    closeChild(child);
  }
}

}  // namespace
