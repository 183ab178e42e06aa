// The host functions over the one MemoryHost.
#include "memory_host/memory_host.h"

#include <cerrno>
#include <cstring>

#include "host/files.h"
#include "host/shown_plot.h"
#include "host/start.h"
#include "host/streams.h"
#include "host/terminal.h"

namespace {

// Answers the host calls from one record in memory: scripted input and notices come out of it, and
// output, mode changes, plots and runs go back into it for a test to examine. Time is the number
// nowMs, moved forward only by reads and notices, so no wait takes real time. awaitInputOrNotice
// tells which comes next, and readStream then delivers the input. The record is shared by the
// whole process, so resetMemoryHost has to come before a script is filled in.
MemoryHost host;

bool isStandard(int stream) {
  return stream >= 0 && stream < 3;
}

constexpr int controllingStream = 3;

// The time the next input or notice comes; `none` when neither is left.
constexpr int none = 1 << 30;

int nextInputAt() {
  return host.nextInput < host.input.size() ? host.input[host.nextInput].atMs : none;
}

int nextNoticeAt() {
  return host.nextNotice < host.notices.size() ? host.notices[host.nextNotice].atMs : none;
}

// Needs a notice still left in the script, which awaitInputOrNotice checks first. Flags add to
// those not yet taken, so a window change and a continue can be reported together. The clock never
// runs back: a notice for 10 raised at 12 leaves it at 12.
void raiseNotice() {
  const TimedNotice& notice = host.notices[host.nextNotice++];
  if (notice.atMs > host.nowMs) host.nowMs = notice.atMs;
  host.raised.windowChanged = host.raised.windowChanged || notice.notices.windowChanged;
  host.raised.continued = host.raised.continued || notice.notices.continued;
  host.window = notice.window;
}

// Delivers from one piece at a time, so pieces with different times are never joined. With 5 bytes
// and a capacity of 3, the first read gives 3 and the second 2; only then does nextInput move on.
StreamRead take(char* buffer, std::size_t capacity) {
  TimedBytes& next = host.input[host.nextInput];
  if (next.atMs > host.nowMs) host.nowMs = next.atMs;
  std::size_t length = next.bytes.size() - host.inputTaken;
  if (length > capacity) length = capacity;
  std::memcpy(buffer, next.bytes.data() + host.inputTaken, length);
  host.inputTaken += length;
  if (host.inputTaken == next.bytes.size()) {
    ++host.nextInput;
    host.inputTaken = 0;
  }
  return {length, false};
}

struct Modes {
  bool lineInput, echo;
};

Modes& modesOf(TerminalModes& modes) {
  return *reinterpret_cast<Modes*>(modes.state);
}
const Modes& modesOf(const TerminalModes& modes) {
  return *reinterpret_cast<const Modes*>(modes.state);
}

}  // namespace

MemoryHost& memoryHost() {
  return host;
}

void resetMemoryHost() {
  // Assigned in place, so references from memoryHost() stay valid.
  host = MemoryHost{};
  host.terminal[0] = host.terminal[1] = host.terminal[2] = true;
  host.hasControllingTerminal = true;
  host.window = {24, 80, 0, 0};
  host.environment = {"xterm", true};
  host.lineInput = host.echo = true;
}

void startHost() {}

bool isTerminal(int stream) {
  if (stream == controllingStream) return host.controllingOpen;
  return isStandard(stream) && host.terminal[stream];
}

int openControllingTerminal() {
  if (!host.hasControllingTerminal) return noStream;
  host.controllingOpen = true;
  return controllingStream;
}

void closeStream(int stream) {
  if (stream == controllingStream) host.controllingOpen = false;
}

bool writeAll(int stream, const char* data, std::size_t length) {
  if (stream == controllingStream && host.controllingOpen) {
    if (host.controllingRefuses) {
      errno = EIO;
      return false;
    }
    host.controllingOutput.append(data, length);
    return true;
  }
  // A controlling stream that is closed also ends here, as 3 is no standard stream.
  if (!isStandard(stream)) return false;
  // Only standard output refuses; standard error still records what is reported.
  if (stream == 1 && host.refusesOutput) {
    errno = EPIPE;
    return false;
  }
  host.output[stream].append(data, length);
  return true;
}

StreamRead readStream(int stream, char* buffer, std::size_t capacity, int waitMs) {
  if (stream != 0 || capacity == 0) return {0, true};
  if (host.nextInput == host.input.size()) {
    // With the script used up nothing can come any more, so an unlimited wait means the end of the
    // input, while a limited one just runs out.
    if (waitMs == waitForever) return {0, true};
    host.nowMs += waitMs;
    return {0, false};
  }
  // From 0 with a wait of 100, input at 600 gives nothing and leaves the clock at 100; input at
  // exactly 100 is delivered.
  if (waitMs != waitForever && nextInputAt() > host.nowMs + waitMs) {
    host.nowMs += waitMs;
    return {0, false};
  }
  return take(buffer, capacity);
}

bool saveTerminalModes(int stream, TerminalModes& modes) {
  modes = TerminalModes{};
  if (!isTerminal(stream)) return false;
  modesOf(modes) = {host.lineInput, host.echo};
  return true;
}

void setTerminalModes(int, const TerminalModes& modes) {
  host.lineInput = modesOf(modes).lineInput;
  host.echo = modesOf(modes).echo;
  host.modeLog.push_back(std::string(host.lineInput ? "line input" : "byte by byte") +
                         (host.echo ? ", echo" : ", no echo"));
}

TerminalModes pictureModes(const TerminalModes& modes) {
  // Changes a copy, so the caller's saved modes can still be set again.
  TerminalModes changed = modes;
  modesOf(changed).echo = false;
  return changed;
}

TerminalModes withoutLineInput(const TerminalModes& modes) {
  TerminalModes changed = modes;
  modesOf(changed).lineInput = false;
  return changed;
}

TerminalKeys terminalKeys(const TerminalModes&) {
  return {4, 0x7f, 0x15, noKey};  // Ctrl-D, Backspace, Ctrl-U
}

bool sameTerminal(int a, int b) {
  return isTerminal(a) && isTerminal(b);
}

WindowSize windowSize(int) {
  return host.window;
}

TerminalEnvironment terminalEnvironment() {
  return host.environment;
}

void holdTerminal(int, const TerminalModes&, const GiveBackBytes&) {
  host.held = true;
}

void setGiveBackBytes(const GiveBackBytes&) {}

void watchJobControl(const TerminalModes&, std::string_view) {
  host.watched = true;
}

void releaseTerminal() {
  host.held = host.watched = false;
  host.modeLog.emplace_back("given back");
}

TerminalNotices takeTerminalNotices() {
  if (!host.held) return {};
  TerminalNotices taken = host.raised;
  // Cleared so that each notice is reported once; while the terminal is not held, notices stay
  // raised.
  host.raised = {};
  return taken;
}

bool awaitInputOrNotice(int) {
  if (host.held && (host.raised.windowChanged || host.raised.continued)) return false;
  // A tie goes to the notice. Before input at 20, a notice at 10 gives false and one at 30 gives
  // true, with the input left unread.
  if (host.watched && nextNoticeAt() != none && nextNoticeAt() <= nextInputAt()) {
    raiseNotice();
    return false;
  }
  return true;
}

std::string programPath() {
  return host.program;
}

bool takesShownPlots() {
  return host.takesPlots;
}

void handOverShownPlot(std::string_view png, std::span<const Real> values) {
  host.shownPlots.push_back({std::string(png), {values.begin(), values.end()}});
}

bool takesEndedRuns() {
  return host.takesRuns;
}

void handOverEndedRun(const EndedRun& r) {
  host.endedRuns.push_back({r.outcome, r.lastGeneration, r.q, r.N, r.W0, r.W1, r.W2, r.F,
                            std::string(r.dataLine), {r.values.begin(), r.values.end()}});
}

std::size_t lastFolderSeparator(std::string_view path) {
  return path.rfind('/');
}

bool isRegularFile(const std::string& path) {
  return host.files.count(path) != 0;
}

bool readRegularFile(const std::string& path, std::size_t limit,
                     std::vector<std::uint8_t>& content) {
  // Cleared first, so a failure leaves it empty. A file of exactly limit bytes is still read.
  content.clear();
  auto file = host.files.find(path);
  if (file == host.files.end() || file->second.size() > limit) return false;
  content.assign(file->second.begin(), file->second.end());
  return true;
}
