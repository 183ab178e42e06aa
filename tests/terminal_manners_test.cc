// The plot in terminals of every kind: one that takes no escape sequence, a
// character set other than UTF-8, a window resized during the plot, and a
// stop and continue by job control.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "driver/in_process.h"
#include "support/program.h"
#include "support/pty_child.h"
#include "support/sixel_decoder.h"
#include "support/text.h"
#include "support/transcript.h"

namespace {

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
    std::size_t menu = typeToTheMenu(session);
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
// A statically linked C library reports ASCII for every locale: a program
// linked so, and a locale that is not installed, go by the locale's name.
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
      {{"LC_ALL=", "LC_CTYPE=", "LANG=POSIX"}, false},
      {{"LC_ALL", "LC_CTYPE=xx_YY.ISO-8859-1", "LANG=C.UTF-8"}, false},
      {{"LC_ALL", "LC_CTYPE", "LANG=C.UTF-8"}, true},
      {{"LC_ALL=C.UTF-8"}, true},
      {{"LC_ALL=", "LC_CTYPE=C.utf8", "LANG=C"}, true},
      {{"LC_ALL", "LC_CTYPE=xx_YY.UTF-8@euro", "LANG=C"}, true},  // a locale not installed
  };
  std::vector<std::pair<const char*, std::string>> programs = {{"the program", ""}};
#ifdef VARNIX_OTHER_LINKING_BINARY
  programs.push_back({VARNIX_OTHER_LINKING, VARNIX_OTHER_LINKING_BINARY});
#endif
  for (const auto& [name, program] : programs)
    for (const Case& c : cases) {
      std::string what = std::string(name) + ": ";
      for (const std::string& change : c.environment) what += change + " ";
      SCOPED_TRACE(what);
      PtyOptions options;
      options.exactOutput = true;
      options.environment = c.environment;
      options.program = program;
      PtySession session = startUnderPty(options);
      std::size_t menu = typeToTheMenu(session);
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
#ifndef VARNIX_OTHER_LINKING_BINARY
  GTEST_SKIP() << "no program linked the other way in this build";
#endif
}

// The state letter of a process in /proc: 'T' once it is stopped.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

bool waitForState(pid_t pid, char state) {
  for (int tries = 0; tries < 250; ++tries) {
    if (processState(pid) == state) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct PictureCase {
  const char* what;
  std::string_view answer;  // to the terminal's questions
  std::string_view shown;   // what the picture ends with
};

const PictureCase pictureCases[] = {
    {"sixel", "\033[?62;4;22c", "\033\\"},
    {"cells", "\033[?62;22c", "\033[0m\033[24;1H"},
};

constexpr std::string_view givenBack = "\033[0m\033[H\033[2J\033[?25h";

// A run started as a job-control shell starts it, in a process group of its
// own, typed up to the menu (`menu`: the position after it); `beforePlot`
// gets the terminal's modes there.
PtySession startAsAJob(std::size_t& menu, termios& beforePlot) {
  PtyOptions options;
  options.exactOutput = true;
  options.asJob = true;
  PtySession session = startUnderPty(options);
  menu = typeToTheMenu(session);
  ::tcgetattr(session.master, &beforePlot);
  return session;
}

// After a stop sent to `job`: the terminal given back after `from` and the
// job stopped, with the modes it had before the plot; `stopped` gets them.
void expectGivenBackAndStopped(PtySession& session, pid_t job, std::size_t from,
                               const termios& beforePlot, termios& stopped) {
  ASSERT_TRUE(waitFor(session, givenBack, 5000, from)) << visible(session.seen.substr(from));
  ASSERT_TRUE(waitForState(job, 'T'));
  ::tcgetattr(session.master, &stopped);
  EXPECT_TRUE(sameModes(stopped, beforePlot));
}

// After the continue: the terminal taken again with the modes it had during
// the plot, then the plot closed, the program ended and the terminal as at
// the start.
void expectTakenAgainAndEnded(PtySession& session, const termios& during) {
  termios continued{};
  ::tcgetattr(session.master, &continued);
  EXPECT_TRUE(sameModes(continued, during));
  EXPECT_EQ(closeAndExit(session, session.seen.size()), 0);
  EXPECT_TRUE(sameModes(session.modesAtEnd, session.modesAtStart));
}

// Ctrl-Z at the plot, as a job-control shell runs the program: the terminal
// as before the plot while it is stopped; the plot again once continued.
TEST(TerminalManners, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  for (const PictureCase& c : pictureCases) {
    SCOPED_TRACE(c.what);
    std::size_t menu = 0;
    termios beforePlot{};
    PtySession session = startAsAJob(menu, beforePlot);
    const std::size_t pictureEnd = plotFromTheMenu(session, menu, c.answer, c.shown);
    ASSERT_NE(pictureEnd, std::string::npos);
    termios during{};
    ::tcgetattr(session.master, &during);
    EXPECT_EQ(during.c_lflag & ECHO, 0u);
    pid_t job = ::tcgetpgrp(session.master);
    ASSERT_GT(job, 0);
    ASSERT_NE(job, session.pid);  // a process group of its own

    type(session, "\x1a");  // the terminal's suspend key: SIGTSTP to the foreground group
    termios stopped{};
    ASSERT_NO_FATAL_FAILURE(
        expectGivenBackAndStopped(session, job, pictureEnd, beforePlot, stopped));
    std::size_t stopEnd = session.seen.size();

    ASSERT_EQ(::kill(-job, SIGCONT), 0);  // as `fg` does
    ASSERT_TRUE(waitFor(session, "\033[?25l", 5000, stopEnd));
    ASSERT_TRUE(waitFor(session, c.shown, 5000, stopEnd)) << visible(session.seen.substr(stopEnd));
    std::string again = session.seen.substr(stopEnd);
    EXPECT_NE(again.find("\033[2J"), std::string::npos);
    expectTakenAgainAndEnded(session, during);
  }
}

// A stop sent during the plot, or one the system sends for reading or
// setting the terminal from the background, as Ctrl-Z: the terminal given
// back before the program stops, taken again and the picture sent again
// once it continues.
TEST(TerminalManners, SigttinAndSigttouStopAsCtrlZDoes) {
  for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(strsignal(signal));
    std::size_t menu = 0;
    termios beforePlot{};
    PtySession session = startAsAJob(menu, beforePlot);
    const PictureCase& c = pictureCases[1];
    const std::size_t pictureEnd = plotFromTheMenu(session, menu, c.answer, c.shown);
    ASSERT_NE(pictureEnd, std::string::npos);
    termios during{};
    ::tcgetattr(session.master, &during);
    pid_t job = ::tcgetpgrp(session.master);
    ASSERT_NE(job, session.pid);

    ASSERT_EQ(::kill(-job, signal), 0);
    termios stopped{};
    ASSERT_NO_FATAL_FAILURE(
        expectGivenBackAndStopped(session, job, pictureEnd, beforePlot, stopped));
    std::size_t stopEnd = session.seen.size();

    ASSERT_EQ(::kill(-job, SIGCONT), 0);
    ASSERT_TRUE(waitFor(session, c.shown, 5000, stopEnd)) << visible(session.seen.substr(stopEnd));
    EXPECT_EQ(session.seen.find("\033[?25l", stopEnd), stopEnd);
    expectTakenAgainAndEnded(session, during);
  }
}

// Ctrl-Z while the question waits for the terminal's answers: the terminal
// as before the plot while stopped, echo and line input on; continued, the
// terminal is taken again and, its answers never having come, the picture
// is drawn in cells.
TEST(TerminalManners, CtrlZWhileTheQuestionWaitsGivesTheTerminalBack) {
  std::size_t menu = 0;
  termios beforePlot{};
  PtySession session = startAsAJob(menu, beforePlot);
  type(session, "2\r");
  ASSERT_TRUE(waitFor(session, "\033[c", 5000, menu));
  const std::size_t asked = session.seen.find("\033[c", menu);
  pid_t job = ::tcgetpgrp(session.master);
  ASSERT_NE(job, session.pid);

  type(session, "\x1a");
  termios stopped{};
  ASSERT_NO_FATAL_FAILURE(expectGivenBackAndStopped(session, job, asked, beforePlot, stopped));
  EXPECT_NE(stopped.c_lflag & ECHO, 0u);
  EXPECT_NE(stopped.c_lflag & ICANON, 0u);
  std::size_t stopEnd = session.seen.size();

  ASSERT_EQ(::kill(-job, SIGCONT), 0);
  ASSERT_TRUE(waitFor(session, pictureCases[1].shown, 5000, stopEnd))
      << visible(session.seen.substr(stopEnd));
  EXPECT_EQ(session.seen.find("\033[?25l", stopEnd), stopEnd);
  EXPECT_EQ(closeAndExit(session, session.seen.size()), 0);
  EXPECT_TRUE(sameModes(session.modesAtEnd, session.modesAtStart));
}

// A window change while the question waits: the first picture is sized for
// the new window (as in the next test: 496 x 372 pixels), and is the only one.
TEST(TerminalManners, AWindowChangeWhileTheQuestionWaitsSizesTheFirstPicture) {
  PtyOptions options;
  options.exactOutput = true;
  PtySession session = startUnderPty(options);
  std::size_t menu = typeToTheMenu(session);
  type(session, "2\r");
  ASSERT_TRUE(waitFor(session, "\033[c", 5000, menu));
  const std::size_t asked = session.seen.find("\033[c", menu);
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 100;
  size.ws_xpixel = 800;
  size.ws_ypixel = 390;
  ASSERT_EQ(::ioctl(session.master, TIOCSWINSZ, &size), 0);
  type(session, pictureCases[0].answer);
  ASSERT_TRUE(waitFor(session, "\033P", 5000, asked));
  const std::size_t start = session.seen.find("\033P", asked);
  ASSERT_TRUE(waitFor(session, "\033\\", 5000, start));
  DecodedSixel decoded = decodeSixel(session.seen.substr(asked));
  EXPECT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.width, 496);
  EXPECT_EQ(decoded.height, 372);
  const std::size_t shown = session.seen.size();
  EXPECT_EQ(closeAndExit(session, shown), 0);
  EXPECT_EQ(session.seen.find("\033P", shown), std::string::npos);  // not sent again
}

// Started as a session leader, the program's process group is orphaned and
// the system does not stop it: the terminal is given back and taken again
// at once, with the picture sent again.
TEST(TerminalManners, CtrlZInAnOrphanedGroupRedrawsAtOnce) {
  PtyOptions options;
  options.exactOutput = true;
  PtySession session = startUnderPty(options);
  std::size_t menu = typeToTheMenu(session);
  const std::size_t pictureEnd =
      plotFromTheMenu(session, menu, pictureCases[1].answer, pictureCases[1].shown);
  ASSERT_NE(pictureEnd, std::string::npos);
  type(session, "\x1a");
  ASSERT_TRUE(waitFor(session, givenBack, 5000, pictureEnd));
  std::size_t back = session.seen.find(givenBack, pictureEnd) + givenBack.size();
  ASSERT_TRUE(waitFor(session, pictureCases[1].shown, 5000, back))
      << visible(session.seen.substr(back));
  EXPECT_EQ(session.seen.find("\033[?25l", back), back);
  EXPECT_NE(processState(session.pid), 'T');
  EXPECT_EQ(closeAndExit(session, session.seen.size()), 0);
  EXPECT_TRUE(sameModes(session.modesAtEnd, session.modesAtStart));
}

// A window change during the plot: the picture again, cleared first, laid
// out for the new size.
TEST(TerminalManners, WindowChangeSendsThePictureAgainAtTheNewSize) {
  for (const PictureCase& c : pictureCases) {
    SCOPED_TRACE(c.what);
    PtyOptions options;
    options.exactOutput = true;
    PtySession session = startUnderPty(options);
    std::size_t menu = typeToTheMenu(session);
    const std::size_t pictureEnd = plotFromTheMenu(session, menu, c.answer, c.shown);
    ASSERT_NE(pictureEnd, std::string::npos);

    // 30 rows of 100 columns, 13 by 8 pixels each: a sixel picture fits in
    // 800 x (390 - 13) pixels, 62 whole bands of six rows, 372 high and
    // 372·4/3 = 496 wide; the cells take 29 rows, the cursor row 30.
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    size.ws_xpixel = 800;
    size.ws_ypixel = 390;
    ASSERT_EQ(::ioctl(session.master, TIOCSWINSZ, &size), 0);
    bool sixel = c.answer.find(";4") != std::string_view::npos;
    std::string again;
    if (sixel) {
      ASSERT_TRUE(waitFor(session, "\033P", 5000, pictureEnd));
      std::size_t start = session.seen.find("\033P", pictureEnd);
      ASSERT_TRUE(waitFor(session, "\033\\", 5000, start));
      again = session.seen.substr(pictureEnd);
      DecodedSixel decoded = decodeSixel(again);
      EXPECT_EQ(decoded.error, "");
      EXPECT_EQ(decoded.width, 496);
      EXPECT_EQ(decoded.height, 372);
    } else {
      constexpr std::string_view cursorRow = "\033[0m\033[30;1H";
      ASSERT_TRUE(waitFor(session, cursorRow, 5000, pictureEnd))
          << visible(session.seen.substr(pictureEnd));
      again = session.seen.substr(pictureEnd);
      EXPECT_NE(again.find("\033[29;1H"), std::string::npos);
      EXPECT_EQ(again.find(cursorRow), again.size() - cursorRow.size());
    }
    EXPECT_EQ(again.find("\033[H\033[2J"), again.find("\033[40m") + 5)
        << visible(again.substr(0, 40));
    EXPECT_EQ(closeAndExit(session, session.seen.size()), 0);
  }
}

// The rows of a cell picture as the terminal shows them: the text after each
// "ESC [ row ; 1 H" up to the next, colours left out, in characters.
std::map<int, std::u32string> pictureRows(std::string_view bytes) {
  std::map<int, std::u32string> rows;
  int row = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\033' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = bytes.find_first_of("Hm", i);
      if (end == std::string_view::npos) break;
      if (bytes[end] == 'H') row = std::atoi(std::string(bytes.substr(i + 2, end - i - 2)).c_str());
      i = end + 1;
      continue;
    }
    auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = lead < 0x80 ? lead : U'#';  // any braille pattern
    rows[row] += c;
    i += length;
  }
  return rows;
}

// Windows down to the smallest: the whole picture in the rows above the
// cursor's, no row wider than the window, the axis ends labelled; below the
// smallest, one line instead.
TEST(TerminalManners, SmallWindowsGetAPictureThatFitsOrOneLine) {
  struct Case {
    unsigned short columns, rows;
  };
  const Case cases[] = {{80, 10}, {40, 11}, {30, 10}, {20, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    PtyOptions options;
    options.exactOutput = true;
    options.columns = c.columns;
    options.rows = c.rows;
    PtySession session = startUnderPty(options);
    std::size_t menu = typeToTheMenu(session);
    const std::string cursorRow = "\033[0m\033[" + std::to_string(c.rows) + ";1H";
    std::size_t end = plotFromTheMenu(session, menu, "\033[?62;22c", cursorRow);
    ASSERT_NE(end, std::string::npos);
    std::size_t start = session.seen.rfind("\033[2J", end);
    ASSERT_NE(start, std::string::npos);
    std::map<int, std::u32string> rows =
        pictureRows(std::string_view(session.seen).substr(start, end - start - cursorRow.size()));
    rows.erase(0);  // what comes before the first row's position
    ASSERT_EQ(rows.size(), c.rows - 1u);
    EXPECT_EQ(rows.begin()->first, 1);
    EXPECT_EQ(rows.rbegin()->first, c.rows - 1);
    for (const auto& [row, text] : rows) EXPECT_EQ(text.size(), c.columns) << row;
    EXPECT_NE(rows[1].find(U"1.0"), std::u32string::npos);
    std::u32string labels = rows[c.rows - 1];
    EXPECT_NE(rows[c.rows - 2].find(U"0.0"), std::u32string::npos);
    EXPECT_NE(labels.find(U" 0 "), std::u32string::npos);
    EXPECT_NE(labels.find(U"60"), std::u32string::npos);
    EXPECT_EQ(closeAndExit(session, session.seen.size()), 0);
  }

  // Two rows, one for the cursor: too few; also at a dumb terminal.
  for (bool dumb : {false, true}) {
    SCOPED_TRACE(dumb ? "dumb" : "cells");
    PtyOptions options;
    options.exactOutput = true;
    options.columns = 40;
    options.rows = 2;
    if (dumb) options.environment = {"TERM=dumb"};
    PtySession session = startUnderPty(options);
    std::size_t menu = typeToTheMenu(session);
    const std::string line = "The window is too small for the plot.";
    if (dumb) {
      type(session, "2\r");
      ASSERT_TRUE(waitFor(session, "2\n" + line + "\r\n", 5000, menu));
    } else {
      ASSERT_NE(plotFromTheMenu(session, menu, "\033[?62;22c", "\033[H" + line + "\033[2;1H"),
                std::string::npos);
    }
    std::size_t shown = session.seen.size();
    EXPECT_EQ(closeAndExit(session, shown), 0);
  }
}

// The rows that the cursor positions "ESC [ row ; column H" and "ESC [ H" in
// `bytes` move to.
std::vector<int> cursorRows(std::string_view bytes) {
  std::vector<int> rows;
  for (std::size_t at = bytes.find("\033["); at != std::string_view::npos;
       at = bytes.find("\033[", at + 2)) {
    std::size_t end = at + 2;
    while (end < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[end])) != 0 || bytes[end] == ';'))
      ++end;
    if (end == bytes.size() || bytes[end] != 'H') continue;
    rows.push_back(std::max(1, std::atoi(std::string(bytes.substr(at + 2, end - at - 2)).c_str())));
  }
  return rows;
}

// However few the rows, every picture and the line instead of one leave the
// cursor inside the window: in the cells, sixel and kitty pictures, in a
// window told in pixels (10 x 20 a cell) and in one that is not.
TEST(TerminalManners, TheCursorNeverLeavesAWindowOfFewRows) {
  struct Presentation {
    const char* name;
    std::string answer;  // after the window's size in pixels, when told
  };
  const Presentation presentations[] = {
      {"cells", "\033[?62;22c"},
      {"sixel", "\033[?62;4c"},
      {"kitty", "\033_Gi=31;OK\033\\\033[?62c"},
  };
  for (int rows : {1, 2, 3}) {
    for (bool pixels : {false, true}) {
      for (const Presentation& p : presentations) {
        SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(rows) + " rows" +
                     (pixels ? ", in pixels" : ""));
        PtyOptions options;
        options.exactOutput = true;
        options.columns = 40;
        options.rows = static_cast<unsigned short>(rows);
        PtySession session = startUnderPty(options);
        std::size_t menu = typeToTheMenu(session);
        std::string answer = pixels ? "\033[4;" + std::to_string(20 * rows) + ";400t" : "";
        type(session, "2\r");
        ASSERT_TRUE(waitFor(session, "\033[c", 5000, menu));
        type(session, answer + p.answer);
        EXPECT_EQ(closeAndExit(session, session.seen.size()), 0);
        for (int row : cursorRows(std::string_view(session.seen).substr(menu)))
          EXPECT_LE(row, rows) << visible(session.seen.substr(menu, 600));
      }
    }
  }
}

// A terminal that answers the plot's questions only after the wait, while
// Enter was typed ahead to close the plot: its answers reach the next line
// typed, unechoed, and are dropped there; the "-1" typed after them ends
// the program as typed. The same where they come while the plot waits.
// The whole dialogue in a child on the terminal, the terminal's answers
// awaited `answerWaitMs`; the terminal passes the program's bytes as written.
int dialogueWithAnswerWait(int answerWaitMs) {
  termios modes{};
  ::tcgetattr(STDOUT_FILENO, &modes);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  ::tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
  auto state = std::make_unique<SimulationState>();
  startInProcess(*state, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  state->display.console = &state->console;  // the plot on this terminal
  state->display.answerWaitMs = answerWaitMs;
  return runInProcess(*state);
}

TEST(TerminalManners, AnswersAfterTheWaitAreDroppedWhereverTheyCome) {
  struct Case {
    const char* what;
    std::string answers;
    bool typedAhead;  // Enter typed before the answers, with the question
  };
  const Case cases[] = {
      {"sixel answers in the next line", "\033[4;480;640t\033[?2;0;640;480S\033[?62;4c", true},
      {"a kitty reply in the next line", "\033[?25;1$y\033_Gi=31;OK\033\\\033[?62c", true},
      {"answers in the closing line", "\033[4;480;640t\033[?62;4c", false},
  };
  constexpr int answerWaitMs = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOnPty child = startChildOnPty([](int) { return dialogueWithAnswerWait(answerWaitMs); });
    PtySession& session = child.session;
    std::size_t menu = typeToTheMenu(session);
    type(session, "2\r");
    ASSERT_TRUE(waitFor(session, "\033[c", 5000, menu));
    if (c.typedAhead) type(session, "\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * answerWaitMs));  // past the wait
    type(session, c.answers);
    if (!c.typedAhead) type(session, "\r");
    ASSERT_TRUE(waitFor(session, menuPrompt(), 5000, session.seen.find("\033[c", menu)));
    type(session, "-1\r");
    EXPECT_EQ(finish(session), 0) << visible(session.seen.substr(menu));
    closeChild(child);
  }
}

}  // namespace
