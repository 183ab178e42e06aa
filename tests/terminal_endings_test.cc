// A plot at a terminal that ends in the hard ways: while the terminal takes
// no output (stopped by Ctrl-S), while it has stopped reading with its
// buffer full, and by std::terminate.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "console/messages.h"
#include "display/screen_display.h"
#include "graphics/screen.h"
#include "support/graphics_scene.h"
#include "support/pty_child.h"
#include "support/terminal_plot.h"
#include "support/text.h"

namespace {

constexpr std::string_view stopOutput = "\x13";  // Ctrl-S

// Reached through a pointer, so that the compiler cannot see that the
// exception leaves the noexcept caller.
[[noreturn]] void outOfMemory() {
  throw std::bad_alloc();
}
void (*volatile allocate)() = outOfMemory;

// Whether the child has ended within `ms`, leaving it to be reaped.
bool endsWithin(pid_t pid, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid)
      return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Once output is stopped nothing the program writes reaches the terminal,
// so an ending cannot wait for it: the modes come back without it, and the
// program ends as it would have. The run-time error report of the end of
// input goes elsewhere here, since it would wait for the terminal too.
TEST(TerminalEndings, OutputStoppedDoesNotHoldTheEnd) {
  struct Case {
    const char* what;
    int signal;  // sent once the output is stopped; 0: the user ends the input
    int status;
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, 128 + SIGTERM},
      {"SIGINT", SIGINT, 128 + SIGINT},
      {"SIGHUP", SIGHUP, 128 + SIGHUP},
      {"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
      {"end of input", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOnPty child = startChildOnPty([](int report) {
      for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) ::signal(signal, SIG_DFL);
      rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      return plotOnTerminal(report);
    });
    ASSERT_TRUE(waitFor(child.session, question));
    type(child.session, "\033[?62;4c");
    ASSERT_TRUE(waitFor(child.session, sixelEnd, 5000, child.session.seen.find(question)));
    ASSERT_TRUE(waitUntilAwaitingInput(child.session.pid));
    type(child.session, stopOutput);
    if (c.signal != 0) {
      ::kill(child.session.pid, c.signal);
    } else {
      type(child.session, "\x04");
      // An exit that waited for the output would still be waiting; a signal
      // then would find the terminal not yet given back.
      if (!endsWithin(child.session.pid, 3000)) ::kill(child.session.pid, SIGTERM);
    }
    EXPECT_TRUE(endsWithin(child.session.pid, 3000));
    expectEndedAndGivenBack(child, c.status, "");
  }
}

// A terminal that has stopped reading: window changes ask for the picture
// again and again until its buffer is full and the program waits to write
// the next one. An ending signal then drops what the terminal has not read,
// which cuts a picture short: its end (the string terminator, and for the
// kitty protocol an empty last chunk) comes first, then the deletion, the
// reset and the cursor, after the modes.
TEST(TerminalEndings, ATerminalThatStoppedReadingStillGetsItBack) {
  struct Case {
    const char* what;
    std::string_view answer, pictureEnd;
    int signal;
    std::string tail;
  };
  const std::string kittyTail =
      "\033\\\033_Gm=0,q=2;\033\\\033_Ga=d,d=I,i=31,q=2\033\\" + std::string(givenBack);
  const std::string sixelTail = "\033\\" + std::string(givenBack);
  const Case cases[] = {
      {"kitty, SIGTERM", "\033_Gi=31;OK\033\\\033[?62c", "\033[24;1H", SIGTERM, kittyTail},
      {"kitty, SIGHUP", "\033_Gi=31;OK\033\\\033[?62c", "\033[24;1H", SIGHUP, kittyTail},
      {"sixel, SIGTERM", "\033[?62;4c", sixelEnd, SIGTERM, sixelTail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOnPty child = startChildOnPty(plotOnTerminal);
    ASSERT_TRUE(waitFor(child.session, question));
    const std::size_t asked = child.session.seen.find(question);
    type(child.session, c.answer);
    ASSERT_TRUE(waitFor(child.session, c.pictureEnd, 5000, asked));
    ASSERT_TRUE(waitUntilAwaitingInput(child.session.pid));
    // From here on the terminal reads nothing until the program has ended.
    bool blocked = false;
    for (int change = 0; change < 200 && !blocked; ++change) {
      winsize size{};
      size.ws_row = static_cast<unsigned short>(24 + change % 2);
      size.ws_col = 80;
      ASSERT_EQ(::ioctl(child.session.master, TIOCSWINSZ, &size), 0);
      blocked = waitUntilInSystemCall(child.session.pid, SYS_write, 20);
    }
    ASSERT_TRUE(blocked) << "the terminal's buffer never filled";
    ::kill(child.session.pid, c.signal);
    Ending ending = endChild(child);
    EXPECT_EQ(ending.status, 128 + c.signal);
    ASSERT_GE(ending.shown.size(), c.tail.size());
    EXPECT_EQ(visible(ending.shown.substr(ending.shown.size() - c.tail.size())), visible(c.tail));
    EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
    closeChild(child);
  }
}

// A second signal while the first gives the terminal back waits for it, and
// the terminal is given back once: the process ends by one of them.
TEST(TerminalEndings, TwoSignalsAtOnceGiveTheTerminalBackOnce) {
  const int pairs[][2] = {{SIGTERM, SIGHUP}, {SIGQUIT, SIGINT}, {SIGUSR1, SIGTERM}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(strsignal(pair[0])) + " and " + strsignal(pair[1]));
    ChildOnPty child = startChildOnPty([](int report) {
      for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGUSR1}) ::signal(signal, SIG_DFL);
      rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      return plotOnTerminal(report);
    });
    ASSERT_TRUE(waitFor(child.session, question));
    type(child.session, "\033[?62;4c");
    ASSERT_TRUE(waitFor(child.session, sixelEnd, 5000, child.session.seen.find(question)));
    ASSERT_TRUE(waitUntilAwaitingInput(child.session.pid));
    ::kill(child.session.pid, pair[0]);
    ::kill(child.session.pid, pair[1]);
    Ending ending = endChild(child);
    EXPECT_TRUE(ending.status == 128 + pair[0] || ending.status == 128 + pair[1]) << ending.status;
    EXPECT_EQ(visible(afterSixel(ending.shown)), visible(givenBack));
    EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
    closeChild(child);
  }
}

// An exception that nobody catches, here std::bad_alloc while the picture
// is shown: the terminal is given back before the message of the standard
// library's handler, and the program ends by SIGABRT.
TEST(TerminalEndings, TerminateGivesTheTerminalBackBeforeItsMessage) {
  ChildOnPty child = startChildOnPty([](int) {
    ::signal(SIGABRT, SIG_DFL);
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    auto console = std::make_unique<Console>();
    openConsole(*console, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    auto screen = newScreen();
    ScreenDisplay display{console.get(), {}};
    setDisplayMode(display, *screen, graphicsMode);
    drawTestScene(*screen);
    showScreen(display, *screen);
    []() noexcept { allocate(); }();
    return 0;
  });
  ASSERT_TRUE(waitFor(child.session, question));
  type(child.session, "\033[?62;4c");
  Ending ending = endChild(child);
  EXPECT_EQ(ending.status, 128 + SIGABRT);
  std::string tail = afterSixel(ending.shown);
  EXPECT_EQ(visible(tail.substr(0, givenBack.size())), visible(givenBack));
  EXPECT_NE(tail.find("std::bad_alloc"), std::string::npos) << visible(tail);
  EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
  closeChild(child);
}

}  // namespace
