/*
 * Shows the test scene from a child process and checks how that child ended and what its terminal
 * received. plotOnTerminal is the child's body and answers through the report descriptor; the
 * other functions run in the test process.
 */
#include "support/terminal_plot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "console/messages.h"
#include "display/screen_display.h"
#include "graphics/screen.h"
#include "support/graphics_scene.h"
#include "support/line_read.h"

int plotOnTerminal(int report) {
  auto console = std::make_unique<Console>();
  openConsole(*console, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  auto screen = newScreen();
  ScreenDisplay display{console.get(), {}};
  bool set = setDisplayMode(display, *screen, graphicsMode);
  drawTestScene(*screen);
  showScreen(display, *screen);
  awaitClosingLine(display, *screen);
  readLine(*console, inputLine::waitLine, {});
  std::string line(lineRead(*console));
  setDisplayMode(display, *screen, startupMode);
  std::string text = std::string("mode ") + (set ? "set" : "not set") + ", line [" + line + "]";
  // The child's exit status: 0 when the whole report was written, 9 otherwise.
  return ::write(report, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 9;
}

Ending endChild(ChildOnPty& child) {
  Ending ending;
  ending.status = finish(child.session);
  ending.report = readToEnd(child.report);
  ending.shown = child.session.seen;
  return ending;
}

void expectEndedAndGivenBack(ChildOnPty& child, int status, std::string_view report) {
  Ending ending = endChild(child);
  EXPECT_EQ(ending.status, status);
  EXPECT_EQ(ending.report, report);
  // The slave is still open after finish, so the modes can be read here; closeChild has to come
  // last.
  EXPECT_TRUE(sameModes(terminalModes(child), child.initial));
  closeChild(child);
}

std::string sixelOf(const std::string& shown) {
  std::size_t start = shown.find("\033P");
  if (start == std::string::npos) return {};
  // Searched from the picture's start, so an earlier terminator does not count. The 2 added below
  // keeps the terminator in the result.
  std::size_t end = shown.find(sixelEnd, start);
  return end == std::string::npos ? std::string{} : shown.substr(start, end + 2 - start);
}

std::string afterSixel(const std::string& shown) {
  std::size_t start = shown.find("\033P");
  // A missing start is passed on as npos, so both cases give an empty string.
  std::size_t end = start == std::string::npos ? start : shown.find(sixelEnd, start);
  return end == std::string::npos ? std::string{} : shown.substr(end + sixelEnd.size());
}
