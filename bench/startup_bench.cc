// Start-up: the program from its exec until its first prompt has been read
// from its output, with the input a pipe (the program then waits for the
// seed line). The same objects linked three ways: the C and C++ runtimes
// shared, the C++ runtime linked in (the default), everything linked in.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string_view>

extern char** environ;

namespace {

// The end of the seed prompt, the last text written before the first read.
constexpr std::string_view promptEnd = "to enter genotype counts";

struct Pipe {
  int read = -1, write = -1;
};

Pipe openPipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {};
  return {ends[0], ends[1]};
}

void closeEnd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Seconds from the spawn to the read of the prompt's end; negative when the
// program could not be started or ended before its prompt.
double startOnce(const char* program) {
  Pipe input = openPipe(), output = openPipe();
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const bool spawned = input.read >= 0 && output.read >= 0 &&
                       ::posix_spawn(&pid, program, &actions, nullptr, argv, environ) == 0;
  ::posix_spawn_file_actions_destroy(&actions);
  closeEnd(input.read);
  closeEnd(output.write);
  char seen[8192];
  std::size_t length = 0;
  bool prompted = false;
  while (spawned && !prompted) {
    if (length == sizeof seen) length = 0;  // only the end matters
    const ssize_t got = ::read(output.read, seen + length, sizeof seen - length);
    if (got <= 0) break;
    length += static_cast<std::size_t>(got);
    prompted = std::string_view(seen, length).ends_with(promptEnd);
  }
  const auto end = std::chrono::steady_clock::now();

  closeEnd(input.write);  // the end of input ends the program
  while (spawned && ::read(output.read, seen, sizeof seen) > 0) {
  }
  closeEnd(output.read);
  int status = 0;
  if (spawned) ::waitpid(pid, &status, 0);
  return prompted ? std::chrono::duration<double>(end - start).count() : -1;
}

void startUp(benchmark::State& bench, const char* program) {
  for (auto _ : bench) {
    const double seconds = startOnce(program);
    if (seconds < 0) {
      bench.SkipWithError("the program did not reach its first prompt");
      break;
    }
    bench.SetIterationTime(seconds);
  }
}

#ifdef VARNIX_PROGRAM_DYNAMIC
BENCHMARK_CAPTURE(startUp, dynamic, VARNIX_PROGRAM_DYNAMIC)
    ->Name("start-up/runtimes shared")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(startUp, static_runtime, VARNIX_PROGRAM_STATIC_RUNTIME)
    ->Name("start-up/C++ runtime linked in")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(startUp, static, VARNIX_PROGRAM_STATIC)
    ->Name("start-up/all linked in")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
