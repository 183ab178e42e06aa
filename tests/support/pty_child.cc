/*
 * Forks the test process and runs a given function in the child, with a new pseudo-terminal as its
 * controlling terminal. The report travels through a pipe of its own, apart from what the terminal
 * shows. A test ends the session first, then reads the pipes with readToEnd and releases the rest
 * with closeChild. The two waits watch the child through /proc.
 */
#include "support/pty_child.h"

#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

ChildOnPty startChildOnPty(const std::function<int(int)>& body, PtyWindow window,
                           bool redirectOutput) {
  winsize size{};
  size.ws_row = window.rows;
  size.ws_col = window.columns;
  size.ws_xpixel = window.pixelWidth;
  size.ws_ypixel = window.pixelHeight;
  ChildOnPty child;
  int master = -1;
  if (::openpty(&master, &child.slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  ::tcgetattr(child.slave, &child.initial);
  int report[2], output[2];
  if (::pipe(report) != 0 || ::pipe(output) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // Only a session leader without a terminal can take one as its controlling terminal, hence
  // setsid before TIOCSCTTY. The writing end of the report pipe stays open for the body.
  if (pid == 0) {
    ::close(master);
    ::setsid();
    ::ioctl(child.slave, TIOCSCTTY, 0);
    ::dup2(child.slave, STDIN_FILENO);
    ::dup2(redirectOutput ? output[1] : child.slave, STDOUT_FILENO);
    ::dup2(child.slave, STDERR_FILENO);
    for (int fd : {child.slave, report[0], output[0], output[1]}) ::close(fd);
    // A terminal of known kind and character set; a body may change them.
    ::setenv("TERM", "xterm", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::_exit(body(report[1]));
  }
  ::close(report[1]);
  ::close(output[1]);
  // The parent has closed its writing ends, so readToEnd can meet end of file once the child is
  // gone.
  child.session.pid = pid;
  child.session.master = master;
  child.keepOpen = ::dup(master);
  child.report = report[0];
  if (redirectOutput)
    child.output = output[0];
  else
    ::close(output[0]);
  return child;
}

std::string readToEnd(int& fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Marks the descriptor as closed, so closeChild passes over it.
  fd = -1;
  return text;
}

termios terminalModes(const ChildOnPty& child) {
  termios modes{};
  ::tcgetattr(child.slave, &modes);
  return modes;
}

void closeChild(ChildOnPty& child) {
  for (int* fd :
       {&child.slave, &child.report, &child.output, &child.session.master, &child.keepOpen})
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
}

bool waitUntilInSystemCall(pid_t pid, long number, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    // The file starts with the call's number. For a process not blocked it says "running", which
    // does not parse as a number, so the loop tries again.
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long now = -1;
    if (call >> now && now == number) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

bool waitUntilAwaitingInput(pid_t pid, int timeoutMs) {
  return waitUntilInSystemCall(pid, SYS_pselect6, timeoutMs);
}
