// The plot in terminals of every kind: one that takes no escape sequence, a
// character set other than UTF-8, a window resized during the plot, and a
// stop and continue by job control.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/text.h"
#include "support/transcript.h"

namespace {

// Starts the program and takes the dialogue to the menu at generation 11;
// the position in `seen` after the menu prompt.
std::size_t toTheMenu(PtySession& session) {
  EXPECT_TRUE(waitFor(session, "counts\r\n")) << visible(session.seen);
  type(session, "0290196\r");
  EXPECT_TRUE(waitFor(session, "F\r\n"));
  type(session, "0.5000 0100 1.0000 0.9000 0.8000 0.0000\r");
  EXPECT_TRUE(waitFor(session, "[3]?\r\n"));
  type(session, "\r");
  EXPECT_TRUE(waitFor(session, "before   10"));
  EXPECT_TRUE(waitFor(session, "[3]?\r\n", 5000, session.seen.find("before   10")));
  return session.seen.size();
}

std::string menuPrompt() {
  return Transcript{}.add(menuPromptRows()).bytes(false) + "\r\n";
}

// Closes the plot, waits for the menu and exits; the exit status.
int closeAndExit(PtySession& session, std::size_t from) {
  type(session, "\r");
  EXPECT_TRUE(waitFor(session, menuPrompt(), 5000, from)) << visible(session.seen.substr(from));
  type(session, "-1\r");
  return finish(session);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

TEST(TerminalManners, ADumbTerminalGetsPlainTextOnly) {
  const std::vector<std::string> settings[] = {{"TERM=dumb"}, {"TERM="}, {"TERM"}};
  for (const std::vector<std::string>& environment : settings) {
    SCOPED_TRACE(environment[0]);
    PtyOptions options;
    options.exactOutput = true;
    options.environment = environment;
    PtySession session = startUnderPty(options);
    std::size_t menu = toTheMenu(session);
    type(session, "2\r");
    // The echo of the answer, then 23 lines of picture (the window's 24 less
    // one for the cursor), each at most 79 characters, then the wait.
    ASSERT_TRUE(waitFor(session, "2\n", 5000, menu));
    std::size_t start = session.seen.find("2\n", menu) + 2;
    ASSERT_TRUE(waitFor(session, "Generation", 5000, start));
    std::string picture;
    for (int tries = 0; tries < 50 && linesOf(picture).size() < 23; ++tries) {
      waitFor(session, "\x01", 20, start);  // nothing to find: just read for a while
      picture = session.seen.substr(start);
    }
    std::vector<std::string> lines = linesOf(picture);
    ASSERT_EQ(lines.size(), 23u) << visible(picture);
    EXPECT_EQ(picture.substr(picture.size() - 2), "\r\n");
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 79u) << line;
      EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c < 127; }))
          << visible(line);
    }
    EXPECT_NE(picture.find("0.5"), std::string::npos);
    EXPECT_NE(picture.find("60"), std::string::npos);
    std::size_t shown = session.seen.size();
    EXPECT_EQ(closeAndExit(session, shown), 0);
    EXPECT_EQ(session.seen.find('\033'), std::string::npos) << visible(session.seen.substr(menu));
  }
}

// Which character set the C library finds: LC_ALL, else LC_CTYPE, else LANG.
TEST(TerminalManners, CellsInAsciiUnlessTheCharacterSetIsUtf8) {
  struct Case {
    std::vector<std::string> environment;
    bool braille;
  };
  const Case cases[] = {
      {{"LC_ALL=C"}, false},
      {{"LC_ALL", "LC_CTYPE=POSIX", "LANG=C.UTF-8"}, false},
      {{"LC_ALL", "LC_CTYPE", "LANG=C"}, false},
      {{"LC_ALL", "LC_CTYPE", "LANG"}, false},
      {{"LC_ALL=C", "LANG=C.UTF-8"}, false},
      {{"LC_ALL", "LC_CTYPE", "LANG=C.UTF-8"}, true},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& change : c.environment) what += change + " ";
    SCOPED_TRACE(what);
    PtyOptions options;
    options.exactOutput = true;
    options.environment = c.environment;
    PtySession session = startUnderPty(options);
    std::size_t menu = toTheMenu(session);
    type(session, "2\r");
    ASSERT_TRUE(waitFor(session, "\033[c", 5000, menu));
    type(session, "\033[?62;22c");  // no sixel
    ASSERT_TRUE(waitFor(session, "\033[0m\033[24;1H", 5000, menu));
    std::string picture = session.seen.substr(menu);
    EXPECT_NE(picture.find("Generation"), std::string::npos);
    bool high = std::any_of(picture.begin(), picture.end(),
                            [](char b) { return static_cast<unsigned char>(b) > 127; });
    EXPECT_EQ(high, c.braille);
    if (!c.braille) {
      EXPECT_NE(picture.find("+--"), std::string::npos) << visible(picture);
    }
    EXPECT_EQ(closeAndExit(session, session.seen.size()), 0);
  }
}

}  // namespace
