// Every signal while the program shows a plot at a terminal: each that ends
// it gives the terminal back first, each that does not leaves the plot
// going; the same for the keys that send one, and for a signal while the
// question waits for the terminal's answers (the terminal then reads byte
// by byte, without echo). The few the program cannot catch are named in
// the README.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/pty_child.h"
#include "support/terminal_plot.h"
#include "support/text.h"
#include "support/transcript.h"

namespace {

enum class Outcome {
  EndsGivenBack,  // the terminal given back, then ended by the signal itself
  GoesOn,         // the plot goes on and closes as usual
  StopsAsItIs,    // cannot be caught: stopped with the plot shown, then continued
  EndsAsItIs,     // cannot be caught (README): ended with the terminal as the plot had it
};

enum class When : std::uint8_t { PictureShown, QuestionAsked };

struct SignalCase {
  int signal;
  Outcome outcome;
  const char* key = nullptr;  // typed at the terminal; null: sent with kill
  When when = When::PictureShown;
};

std::vector<SignalCase> everySignal() {
  std::vector<SignalCase> cases = {
      {SIGHUP, Outcome::EndsGivenBack},
      {SIGINT, Outcome::EndsGivenBack},
      {SIGQUIT, Outcome::EndsGivenBack},
      {SIGILL, Outcome::EndsGivenBack},
      {SIGTRAP, Outcome::EndsGivenBack},
      {SIGABRT, Outcome::EndsGivenBack},
      {SIGBUS, Outcome::EndsGivenBack},
      {SIGFPE, Outcome::EndsGivenBack},
      {SIGKILL, Outcome::EndsAsItIs},
      {SIGUSR1, Outcome::EndsGivenBack},
      {SIGSEGV, Outcome::EndsGivenBack},
      {SIGUSR2, Outcome::EndsGivenBack},
      {SIGPIPE, Outcome::GoesOn},  // ignored, so that a refused write is reported
      {SIGALRM, Outcome::EndsGivenBack},
      {SIGTERM, Outcome::EndsGivenBack},
      {SIGSTKFLT, Outcome::EndsGivenBack},
      {SIGCHLD, Outcome::GoesOn},
      {SIGCONT, Outcome::GoesOn},
      {SIGSTOP, Outcome::StopsAsItIs},
      // The stops: given back and, in the orphaned process group of a
      // session leader, which the system does not stop, taken again at once.
      {SIGTSTP, Outcome::GoesOn},
      {SIGTTIN, Outcome::GoesOn},
      {SIGTTOU, Outcome::GoesOn},
      {SIGURG, Outcome::GoesOn},
      {SIGXCPU, Outcome::EndsGivenBack},
      {SIGXFSZ, Outcome::GoesOn},  // as SIGPIPE
      {SIGVTALRM, Outcome::EndsGivenBack},
      {SIGPROF, Outcome::EndsGivenBack},
      {SIGWINCH, Outcome::GoesOn},
      {SIGIO, Outcome::EndsGivenBack},
      {SIGPWR, Outcome::EndsGivenBack},
      {SIGSYS, Outcome::EndsGivenBack},
      // Kept by the C library for itself, which refuses handlers for them.
      {32, Outcome::EndsAsItIs},
      {33, Outcome::EndsAsItIs},
  };
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    cases.push_back({signal, Outcome::EndsGivenBack});
  const SignalCase keysAndQuestion[] = {
      {SIGINT, Outcome::EndsGivenBack, "\x03"},
      {SIGQUIT, Outcome::EndsGivenBack, "\x1c"},
      {SIGINT, Outcome::EndsGivenBack, "\x03", When::QuestionAsked},
      {SIGQUIT, Outcome::EndsGivenBack, "\x1c", When::QuestionAsked},
      {SIGTERM, Outcome::EndsGivenBack, nullptr, When::QuestionAsked},
      {SIGUSR1, Outcome::EndsGivenBack, nullptr, When::QuestionAsked},
      {SIGALRM, Outcome::EndsGivenBack, nullptr, When::QuestionAsked},
      {SIGABRT, Outcome::EndsGivenBack, nullptr, When::QuestionAsked},
  };
  cases.insert(cases.end(), std::begin(keysAndQuestion), std::end(keysAndQuestion));
  return cases;
}

class EverySignal : public testing::TestWithParam<SignalCase> {};

TEST_P(EverySignal, DuringThePlot) {
  const SignalCase c = GetParam();
  rlimit noCore{0, 0};  // the signals that dump core, without a core
  ::setrlimit(RLIMIT_CORE, &noCore);
  PtyOptions options;
  options.exactOutput = true;
  // Built with the sanitizers, the program's faults are theirs to report
  // once the program ends by one; here its own way out is what is tested.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  options.environment.push_back("ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") +
                                ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0");
  PtySession session = startUnderPty(options);
  const std::size_t menu = typeToTheMenu(session);
  std::size_t shown = std::string::npos;  // where what follows the picture begins
  if (c.when == When::PictureShown) {
    shown = plotFromTheMenu(session, menu, "\033[?62;4;22c", sixelEnd);
    ASSERT_NE(shown, std::string::npos);
    ASSERT_TRUE(waitUntilAwaitingInput(session.pid));
  } else {  // the screen is cleared with the question; nothing is shown after it
    type(session, "2\r");
    ASSERT_TRUE(waitFor(session, "\033[2J", 5000, menu)) << visible(session.seen.substr(menu));
    shown = session.seen.find("\033[2J", menu) + 4;
  }
  termios during{};
  ::tcgetattr(session.master, &during);
  if (c.when == When::QuestionAsked) {
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  }
  if (c.key != nullptr) {
    type(session, c.key);
  } else {
    ASSERT_EQ(::kill(session.pid, c.signal), 0);
  }

  const std::string menuPrompt = Transcript{}.add(menuPromptRows()).bytes(false) + "\r\n";
  switch (c.outcome) {
    case Outcome::EndsGivenBack:
      EXPECT_EQ(finish(session), 128 + c.signal);
      EXPECT_EQ(visible(session.seen.substr(shown)), visible(givenBack));
      EXPECT_TRUE(sameModes(session.modesAtEnd, session.modesAtStart));
      break;
    case Outcome::EndsAsItIs:
      EXPECT_EQ(finish(session), 128 + c.signal);
      EXPECT_TRUE(sameModes(session.modesAtEnd, during));
      break;
    case Outcome::StopsAsItIs:
    case Outcome::GoesOn: {
      if (c.outcome == Outcome::StopsAsItIs) {
        ASSERT_EQ(::kill(session.pid, SIGCONT), 0);
      }
      const std::size_t from = session.seen.size();
      type(session, "\r");
      EXPECT_TRUE(waitFor(session, menuPrompt, 5000, from)) << visible(session.seen.substr(from));
      type(session, "-1\r");
      EXPECT_EQ(finish(session), 0);
      EXPECT_TRUE(sameModes(session.modesAtEnd, session.modesAtStart));
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EverySignal, testing::ValuesIn(everySignal()),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           const SignalCase& c = info.param;
                           const char* name = sigabbrev_np(c.signal);
                           return "Signal" + std::to_string(c.signal) +
                                  (name != nullptr ? name : "") + (c.key != nullptr ? "ByKey" : "") +
                                  (c.when == When::QuestionAsked ? "WhileAsked" : "");
                         });

}  // namespace
