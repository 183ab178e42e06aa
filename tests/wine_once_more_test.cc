// The wrapper that runs a Windows program under wine once more when wine
// itself failed to start it, and never when the program failed on its own.
// A shell command stands in for wine and the program: it counts its tries
// and writes what the case says, try by try.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/program.h"

namespace {

constexpr const char* loaderFailure =
    "echo 'wine: failed to map the shared user data: c0000018' >&2; exit 1";

TEST(WineOnceMore, OnlyAStartThatWineItselfFailedIsTriedAgain) {
  struct Case {
    const char* what;
    const char* firstTry;  // shell commands
    const char* laterTry;
    int tries;
    int status;
    const char* output;  // what standard output shows in the end
  };
  const Case cases[] = {
      {"wine failed to start it once", loaderFailure, "echo ran", 2, 0, "ran\n"},
      {"wine failed twice: the second failure stands", loaderFailure, loaderFailure, 2, 1, ""},
      {"the program's own failure", "echo banner; echo 'run-time error' >&2; exit 1", "echo ran", 1,
       1, "banner\n"},
      {"wine's message beside the program's output", "echo banner; echo 'wine: x' >&2; exit 1",
       "echo ran", 1, 1, "banner\n"},
      {"a failure without a word", "exit 1", "echo ran", 1, 1, ""},
      {"wine's message and status 0", "echo 'wine: created the prefix' >&2", "echo ran", 1, 0, ""},
      {"wine's lines through a terminal, with CR LF",
       "printf 'wine: failed to map the shared user data: c0000018\\r\\n'; exit 1", "echo ran", 2,
       0, "ran\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string directory = makeTemporaryDirectory();
    std::ofstream(directory + "/first") << c.firstTry;
    std::ofstream(directory + "/later") << c.laterTry;
    const std::string command =
        "cd '" + directory + "' && " VARNIX_SOURCE_DIR "/cmake/wine_once_more --note notes " +
        "sh -c 'echo x >>tries; if [ $(wc -l <tries) -eq 1 ]; then . ./first; else . ./later; fi'" +
        " >output 2>error";
    const int result = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(result));
    EXPECT_EQ(WEXITSTATUS(result), c.status);
    const std::string tries = fileText(directory + "/tries");
    EXPECT_EQ(std::count(tries.begin(), tries.end(), '\n'), c.tries);
    EXPECT_EQ(fileText(directory + "/output"), c.output);
    // The second try is told of in the notes, and standard error holds the
    // last try's alone.
    EXPECT_EQ(fileText(directory + "/notes").empty(), c.tries == 1);
    EXPECT_EQ(fileText(directory + "/error").find("once more"), std::string::npos);
    std::filesystem::remove_all(directory);
  }
}

}  // namespace
