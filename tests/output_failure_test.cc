// Output the system refuses ends the program with the run-time error report.
#include <gtest/gtest.h>

#include <string>

#include "support/dialogue_output.h"
#include "support/program.h"
#include "support/text.h"

namespace {

TEST(OutputFailure, FullDeviceAndClosedOutputEndWithStatusOne) {
  struct Case {
    const char* name;
    RunOptions options;
    const char* reason;
  };
  RunOptions full;
  full.outputPath = "/dev/full";
  RunOptions closed;
  closed.closeOutput = true;
  const Case cases[] = {{"full device", full, "No space left on device"},
                        {"closed output", closed, "Bad file descriptor"}};
  for (const Case& c : cases) {
    // The banner reaches the output with the first prompt's wait; a long
    // run writes in the middle of its generations too.
    for (const char* input : {"", "0290196\n0.5000 1000 1.0000 1.0000 1.0000 0.0000\n\n-1\n"}) {
      ProgramRun run = runProgram(input, c.options);
      EXPECT_EQ(run.status, 1) << c.name;
      EXPECT_EQ(visible(run.error), visible(outputRefusedReport(c.reason))) << c.name;
    }
  }
}

}  // namespace
