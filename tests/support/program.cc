/*
 * Runs the built program as a child process and gathers what it writes, either through pipes or on
 * a pseudo-terminal. A terminal run starts with startUnderPty, goes on with waitFor and type in
 * turns, and closes with finish. These share the PtySession: waitFor and finish append what the
 * master side gives to `seen`, and finish also reaps the child and closes the master, so the
 * terminal cannot be used through the session afterwards. The menu functions script a whole run
 * from these steps and pass on positions in `seen`, so that text shown earlier is not matched
 * again.
 */
#include "support/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/text.h"

namespace {

// Folds a wait status into one number as a shell does: exit code 3 gives 3, death by SIGKILL (9)
// gives 128 + 9 = 137.
int decodeStatus(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// Called in a forked child, so failure ends it with _exit, which neither runs the test process's
// exit handlers nor flushes its copied buffers. The parent sees status 126; a failed exec gives
// 127.
void enterDirectory(const std::string& directory) {
  if (::chdir(directory.c_str()) != 0) _exit(126);
}

// An ignored signal stays ignored across exec, and the test process may
// ignore some (make leaves 32 and 33 ignored); the program is to start as
// it would from a shell. The C library refuses 32 and 33, which it keeps
// for itself: the system call sets them to their default.
void defaultSignals() {
  // SIGKILL and SIGSTOP refuse a new action as well; the call then fails and the loop goes on.
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  for (int signal = 32; signal < SIGRTMIN; ++signal) {
    // The layout the kernel reads, not the library's struct sigaction. Zeroed, it means the
    // default handler and an empty mask. The system call also wants the mask's size in bytes, 8
    // where unsigned long has 64 bits.
    struct {
      void* handler;  // SIG_DFL
      unsigned long flags;
      void* restorer;
      unsigned long mask;
    } action{};
    ::syscall(SYS_rt_sigaction, signal, &action, nullptr, sizeof action.mask);
  }
  // The set of blocked signals survives exec too, so a signal blocked in the test process would
  // stay blocked in the program.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Callers change directory first, so a relative path is taken from the program's working
// directory. An existing file is emptied.
void redirectOutput(const std::string& path) {
  int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0) _exit(126);
  ::dup2(out, STDOUT_FILENO);
  ::close(out);
}

}  // namespace

std::string makeTemporaryDirectory() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp overwrites the six X in place, so they must stay at the end of a writable string.
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/varnix-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts the program, drains both of its output pipes until each is closed, and only then waits
// for its status. Temporary directories made here are removed at the end; a working directory
// given by the caller is kept with whatever the program left in it.
ProgramRun runProgram(std::string_view input, const RunOptions& options) {
  std::string directory =
      options.workingDirectory.empty() ? makeTemporaryDirectory() : options.workingDirectory;
  // The input goes through a file, so the program sees a regular file as
  // its standard input, as with `varnix < file`.
  std::string inputDirectory = makeTemporaryDirectory();
  std::string inputPath = inputDirectory + "/input";
  {
    int fd = ::open(inputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::size_t done = 0;
    // A write may take only part of the bytes; the next one goes on from there.
    while (done < input.size()) {
      ssize_t n = ::write(fd, input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  // A pipe whose reading end does not block, filled by a writer of its own
  // once the pause is over.
  int inPipe[2] = {-1, -1};
  pid_t writer = -1;
  if (options.inputPauseMs >= 0) {
    if (::pipe(inPipe) != 0) throw std::runtime_error("pipe failed");
    ::fcntl(inPipe[0], F_SETFL, ::fcntl(inPipe[0], F_GETFL) | O_NONBLOCK);
    // A separate process feeds the pipe so that the parent is free to read the output meanwhile.
    // Only the reading end is non-blocking: the writer still waits when the pipe is full.
    writer = ::fork();
    if (writer == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(options.inputPauseMs));
      std::size_t done = 0;
      while (done < input.size()) {
        ssize_t n = ::write(inPipe[1], input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      // The program meets end of input once all writing ends are closed: this exit closes the
      // writer's, and the program's child and the parent close their own copies.
      _exit(0);
    }
  }

  pid_t pid = ::fork();
  if (pid == 0) {
    enterDirectory(directory);
    defaultSignals();
    // Limits pass through exec. With SIGXFSZ at its default action, a program that does not handle
    // it is ended by a write to a regular file that starts at the limit.
    if (options.fileSizeLimit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                   static_cast<rlim_t>(options.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.closeInput) {
      ::close(STDIN_FILENO);
    } else if (inPipe[0] >= 0) {
      ::dup2(inPipe[0], STDIN_FILENO);
      ::close(inPipe[0]);
      ::close(inPipe[1]);
    } else {
      int in = ::open(inputPath.c_str(), O_RDONLY);
      ::dup2(in, STDIN_FILENO);
    }
    if (options.closeOutput) {
      ::close(STDOUT_FILENO);
    } else if (!options.outputPath.empty()) {
      redirectOutput(options.outputPath);
    } else {
      ::dup2(outPipe[1], STDOUT_FILENO);
    }
    ::dup2(errPipe[1], STDERR_FILENO);
    // The duplicates on descriptors 1 and 2 remain. With standard output closed, this child then
    // holds no writing end of the output pipe.
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
    ::execl(VARNIX_BINARY, VARNIX_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // Both entries are -1 when no pause was asked for. A writing end kept here would hold back the
  // program's end of input.
  for (int fd : inPipe)
    if (fd >= 0) ::close(fd);

  ProgramRun run{};
  // Both pipes are polled together: reading one to its end first could leave the program blocked
  // on the other, full one, with each side waiting. A finished pipe gets descriptor -1, which poll
  // passes over.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    ::poll(fds, 2, -1);
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      // With a limit of 100 and 60 bytes read, room is 40, so the limit is not passed. At 100 the
      // room is 0 and the next event is treated like end of file: the pipe is closed and the
      // program loses its reader.
      std::size_t room = sizeof buffer;
      if (i == 0 && options.readOutputUpTo >= 0)
        room = std::min(room, static_cast<std::size_t>(options.readOutputUpTo) - run.output.size());
      ssize_t n = room == 0 ? 0 : ::read(fds[i].fd, buffer, room);
      if (n > 0) {
        (i == 0 ? run.output : run.error).append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // Waiting before the pipes were drained could last forever, as a program blocked on a full pipe
  // does not exit.
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  run.status = decodeStatus(raw);
  if (writer > 0) ::waitpid(writer, nullptr, 0);
  std::filesystem::remove_all(inputDirectory);
  if (options.workingDirectory.empty()) std::filesystem::remove_all(directory);
  return run;
}

// The child gets the slave side as its controlling terminal and the parent keeps the master. Size
// and modes are set before the fork, so the program meets them from its start.
PtySession startUnderPty(const PtyOptions& options) {
  const std::string& workingDirectory = options.workingDirectory;
  std::string directory = workingDirectory.empty() ? makeTemporaryDirectory() : workingDirectory;
  winsize size{};
  size.ws_row = options.rows;
  size.ws_col = options.columns;
  PtySession session;
  if (workingDirectory.empty()) session.temporaryDirectory = directory;
  int slave = -1;
  if (::openpty(&session.master, &slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  if (options.exactOutput) {
    termios modes{};
    ::tcgetattr(slave, &modes);
    // Cleared before modesAtStart is taken, so a comparison with the modes at the end does not
    // count this change.
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    ::tcsetattr(slave, TCSANOW, &modes);
  }
  // Taken before the program runs, so nothing it does at its start is missed.
  ::tcgetattr(slave, &session.modesAtStart);
  session.modesAtEnd = session.modesAtStart;
  const std::string program = options.program.empty() ? VARNIX_BINARY : options.program;
  session.pid = ::fork();
  if (session.pid < 0) throw std::runtime_error("fork failed");
  if (session.pid == 0) {
    ::close(session.master);
    // login_tty starts a new session and puts the slave on descriptors 0 to 2, so closing or
    // redirecting standard output has to come after it.
    if (::login_tty(slave) != 0) _exit(126);
    enterDirectory(directory);
    defaultSignals();
    if (options.closeOutput) {
      ::close(STDOUT_FILENO);
    } else if (!options.outputPath.empty()) {
      redirectOutput(options.outputPath);
    }
    // A terminal of known kind and character set, whatever the tests ran under.
    ::setenv("TERM", "xterm", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // Changes apply in order, split at the first '=': "A=b=c" sets A to "b=c", "A=" sets it to
    // nothing, and "A" removes it.
    for (const std::string& change : options.environment) {
      std::size_t equals = change.find('=');
      if (equals == std::string::npos)
        ::unsetenv(change.c_str());
      else
        ::setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
    }
    if (options.asJob) {
      // The program's group needs a parent in another group of the session; in an orphaned group
      // the terminal's stop signals would not stop it. session.pid is then this waiting parent,
      // not the program.
      pid_t job = ::fork();
      if (job < 0) _exit(126);
      // Job and parent both set the group, since either may run first.
      if (job == 0) {
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);  // a background group may not take the terminal otherwise
        ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        ::signal(SIGTTOU, SIG_DFL);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      // The parent waits as a shell would; it ends with the job's status.
      ::setpgid(job, job);
      // Without WUNTRACED a stopped job does not end this wait, only a finished one does. An
      // interrupted call is repeated.
      int raw = 0;
      while (::waitpid(job, &raw, 0) < 0 && errno == EINTR) {
      }
      _exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw));
    }
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(slave);
  return session;
}

PtySession startUnderPty(const std::string& workingDirectory, bool exactOutput,
                         const std::string& outputPath, bool closeOutput) {
  PtyOptions options;
  options.workingDirectory = workingDirectory;
  options.exactOutput = exactOutput;
  options.outputPath = outputPath;
  options.closeOutput = closeOutput;
  return startUnderPty(options);
}

// Searches before it reads, so text already in `seen` is found even with no time left. Searching
// again from `from` after each read also finds text split between two reads.
bool waitFor(PtySession& session, std::string_view text, int timeoutMs, std::size_t from) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (session.seen.find(text, from) != std::string::npos) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) return false;
    pollfd p{session.master, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    ssize_t n = ::read(session.master, buffer, sizeof buffer);
    // On Linux, reading a master fails once the slave side is closed everywhere, so an error
    // counts as the end of output here.
    if (n <= 0) return session.seen.find(text, from) != std::string::npos;
    session.seen.append(buffer, static_cast<std::size_t>(n));
  }
}

void type(PtySession& session, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(session.master, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

// Output is drained while waiting, as a program blocked on a full terminal could not end. Each
// round waits up to 20 ms for output, then asks without blocking whether the child has ended. A
// child still running past the deadline is killed, which gives 137.
int finish(PtySession& session, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int raw = 0;
  for (;;) {
    char buffer[4096];
    pollfd p{session.master, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      ssize_t n = ::read(session.master, buffer, sizeof buffer);
      if (n > 0) session.seen.append(buffer, static_cast<std::size_t>(n));
    }
    pid_t done = ::waitpid(session.pid, &raw, WNOHANG);
    if (done == session.pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(session.pid, SIGKILL);
      ::waitpid(session.pid, &raw, 0);
      break;
    }
  }
  // The master side reports the terminal's modes after the program is gone.
  ::tcgetattr(session.master, &session.modesAtEnd);
  // Whatever the terminal still holds.
  for (;;) {
    char buffer[4096];
    pollfd p{session.master, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) break;
    ssize_t n = ::read(session.master, buffer, sizeof buffer);
    if (n <= 0) break;
    session.seen.append(buffer, static_cast<std::size_t>(n));
  }
  // Empty when the caller named the directory, which then stays.
  if (!session.temporaryDirectory.empty()) std::filesystem::remove_all(session.temporaryDirectory);
  ::close(session.master);
  session.master = -1;
  return decodeStatus(raw);
}

// Compared member by member, as the structure may hold padding whose bytes mean nothing.
bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

std::size_t typeToTheMenu(PtySession& session) {
  EXPECT_TRUE(waitFor(session, "counts\r\n")) << "the seed prompt";
  type(session, "0290196\r");
  EXPECT_TRUE(waitFor(session, "F\r\n")) << "the data prompt";
  type(session, "0.5000 0100 1.0000 0.9000 0.8000 0.0000\r");
  EXPECT_TRUE(waitFor(session, "[3]?\r\n")) << "the first prompt";
  type(session, "\r");
  EXPECT_TRUE(waitFor(session, "before   10")) << "the report of generation 10";
  // The first menu prompt has the same text and is already in `seen`; starting at the report of
  // generation 10 skips it.
  EXPECT_TRUE(waitFor(session, "[3]?\r\n", 5000, session.seen.find("before   10")))
      << "the menu before generation 11";
  return session.seen.size();
}

std::size_t plotFromTheMenu(PtySession& session, std::size_t menu, std::string_view answer,
                            std::string_view shownEnd) {
  type(session, "2\r");
  if (!waitFor(session, "\033[c", 5000, menu)) {
    ADD_FAILURE() << "no terminal question after the menu";
    return std::string::npos;
  }
  type(session, answer);
  // waitFor has just found the question, so this is a real position. An end mark of 2 bytes found
  // at 500 makes the result 502.
  const std::size_t asked = session.seen.find("\033[c", menu);
  if (!waitFor(session, shownEnd, 5000, asked)) {
    ADD_FAILURE() << "no picture after the question";
    return std::string::npos;
  }
  return session.seen.find(shownEnd, asked) + shownEnd.size();
}

DecodedSixel sixelPlotOfARun(const PtyOptions& options, std::string_view answer) {
  PtySession session = startUnderPty(options);
  const std::size_t menu = typeToTheMenu(session);
  if (plotFromTheMenu(session, menu, answer, "\033\\") == std::string::npos) {
    // Finishing first lets the error text include output that arrived late.
    finish(session);
    DecodedSixel none;
    none.error = "no sixel picture: " + visible(session.seen.substr(menu));
    return none;
  }
  // Cut at the menu, because the decoder takes the first control string it meets.
  DecodedSixel shown = decodeSixel(session.seen.substr(menu));
  type(session, "\r");
  EXPECT_TRUE(waitFor(session, "[3]?\r\n", 5000, menu + 1)) << "the menu after the plot";
  type(session, "-1\r");
  EXPECT_EQ(finish(session), 0);
  return shown;
}
