#include "plot/terminal_display.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "plot/kitty_graphics.h"
#include "plot/terminal_answers.h"

namespace {

// Every terminal answers the device attributes at once; this only guards
// against one that never does. A tenth of a second is too short for some.
// The whole question, however many bytes come, takes no longer, and reads
// no more than a few answers and keys could fill; the rest stays for the reader.
constexpr int answerTimeoutMs = 500;
constexpr std::size_t answerByteLimit = 4096;

constexpr std::string_view takeOver = "\033[?25l\033[40m\033[H\033[2J";
// ST first: it ends a picture's control string that a signal cut short;
// then a picture the terminal keeps is deleted.
constexpr std::string_view endString = "\033\\";
constexpr std::string_view clearAndReset = "\033[0m\033[H\033[2J";
constexpr std::string_view resetOnly = "\033[0m";
constexpr std::string_view showCursor = "\033[?25h";

// Signals whose default action ends the process. While the terminal is taken
// over, each gives it back first and then ends the process as it would have;
// so do the real-time signals, taken by number. SIGPIPE and SIGXFSZ are not
// here: the console ignores them, so that a refused write is reported.
constexpr int endingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
    SIGXCPU,   SIGABRT, SIGSYS,  SIGTRAP, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// A stop from the keyboard gives the terminal back until the program
// continues; a window change asks for the picture again.
constexpr int jobSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr int jobSignalCount = sizeof jobSignals / sizeof jobSignals[0];

// Faults that the failing instruction itself raises: it runs again when the
// handler returns, and faults again under the action it had before.
bool raisedByFault(int signal, const siginfo_t* info) {
  bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
  return fault && info != nullptr && info->si_code > 0;  // > 0: sent by the kernel
}

// What the signal handlers, the exit hook and the terminate handler need to
// give the terminal back; they can reach nothing else.
struct Restore {
  volatile std::sig_atomic_t active;       // the terminal is taken over: restore needed
  volatile std::sig_atomic_t cursorShown;  // the cursor was shown before
  volatile std::sig_atomic_t keptPicture;  // the terminal may keep a picture of ours
  int fd;
  termios saved;
  struct sigaction previous[NSIG];  // by signal number: the action before ours
  bool handled[NSIG];               // a handler of ours is installed for the signal
  bool hooksSet;                    // the exit hook and the terminate handler
  std::terminate_handler previousTerminate;

  // Job control and window changes while the picture is shown.
  termios quiet;                            // the modes while the picture is shown
  volatile std::sig_atomic_t redrawWanted;  // the picture is to be sent again
  volatile std::sig_atomic_t suspended;     // given back by a stop, to be taken again
  struct sigaction previousJob[jobSignalCount];
  bool jobHandled[jobSignalCount];
};

Restore restore;

// Writes what the terminal takes at once and gives up on the rest, so that
// output stopped by Ctrl-S or a reader that went away cannot hold the end of
// the program. Async-signal-safe.
bool writeWithoutWaiting(int fd, std::string_view bytes) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  bool blocking = (flags & O_NONBLOCK) == 0;
  if (blocking && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (blocking) ::fcntl(fd, F_SETFL, flags);  // the descriptor is shared with the shell
  return bytes.empty();
}

// Gives the terminal back on the way out: the modes first, as they need no
// output, then `bytes` and the cursor as far as the terminal takes them. The
// mark is cleared last, so that a signal that interrupts this does it all
// again. Async-signal-safe: tcsetattr, fcntl and write only.
void giveBackNow(std::string_view bytes) {
  if (!restore.active) return;
  ::tcsetattr(restore.fd, TCSANOW, &restore.saved);
  bool taken = writeWithoutWaiting(restore.fd, endString);
  if (taken && restore.keptPicture) taken = writeWithoutWaiting(restore.fd, kittyTakeBack);
  if (taken) taken = writeWithoutWaiting(restore.fd, bytes);
  if (taken && restore.cursorShown) writeWithoutWaiting(restore.fd, showCursor);
  restore.active = 0;
}

// The signal's action as it was before ours.
void putBackAction(int signal) {
  if (signal <= 0 || signal >= NSIG || !restore.handled[signal]) return;
  ::sigaction(signal, &restore.previous[signal], nullptr);
  restore.handled[signal] = false;
}

// Runs with every other signal blocked, so that a second one waits until the
// terminal is given back and then finds nothing more to do.
void onEndingSignal(int signal, siginfo_t* info, void*) {
  int savedErrno = errno;
  giveBackNow(clearAndReset);
  putBackAction(signal);
  if (!raisedByFault(signal, info)) {  // end as the signal would have without us
    ::raise(signal);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  }
  errno = savedErrno;
}

void onWindowChange(int) {
  restore.redrawWanted = 1;
}

// After a stop, once continued in the foreground: the terminal taken again
// and the picture asked for. In the background it stays the shell's; reading
// the line then stops us again, until `fg` continues us once more.
void takeBackIfForeground() {
  if (!restore.suspended || ::tcgetpgrp(restore.fd) != ::getpgrp()) return;
  restore.suspended = 0;
  ::tcsetattr(restore.fd, TCSANOW, &restore.quiet);
  writeWithoutWaiting(restore.fd, takeOver);
  restore.active = 1;
  restore.redrawWanted = 1;
}

// Async-signal-safe as giveBackNow: the terminal as it was, then stopped as
// the signal would have stopped us. In an orphaned process group the system
// does not stop us, and the terminal is taken back at once.
void onStop(int signal) {
  int savedErrno = errno;
  if (restore.active) restore.suspended = 1;
  giveBackNow(clearAndReset);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  struct sigaction ours {};
  ::sigaction(signal, &stop, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);  // stops here until continued
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  ::sigaction(signal, &ours, nullptr);
  takeBackIfForeground();
  errno = savedErrno;
}

void onContinue(int) {
  int savedErrno = errno;
  takeBackIfForeground();
  errno = savedErrno;
}

void installJobHandlers() {
  void (*const handlers[jobSignalCount])(int) = {onStop, onContinue, onWindowChange};
  for (int i = 0; i < jobSignalCount; ++i) {
    struct sigaction old {};
    ::sigaction(jobSignals[i], nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // a shell without job control ignores SIGTSTP
    struct sigaction ours {};
    ours.sa_handler = handlers[i];  // no SA_RESTART: the wait for the line is cut short
    sigfillset(&ours.sa_mask);
    restore.previousJob[i] = old;
    restore.jobHandled[i] = true;
    ::sigaction(jobSignals[i], &ours, nullptr);
  }
  restore.redrawWanted = 0;
  restore.suspended = 0;
}

void removeJobHandlers() {
  for (int i = 0; i < jobSignalCount; ++i)
    if (restore.jobHandled[i]) {
      ::sigaction(jobSignals[i], &restore.previousJob[i], nullptr);
      restore.jobHandled[i] = false;
    }
  restore.redrawWanted = 0;
  restore.suspended = 0;
}

// At exit the screen stays: it may hold the run-time error report that ended us.
void onExit() {
  giveBackNow(resetOnly);
}

// std::terminate (an exception nobody catches, std::bad_alloc among them):
// the terminal first, so that the message of the previous handler shows.
[[noreturn]] void onTerminate() {
  giveBackNow(clearAndReset);
  if (restore.previousTerminate != nullptr) restore.previousTerminate();
  std::abort();
}

// Installs `handler` for `signal`, keeping the action it replaces; a signal
// that is ignored stays ignored.
void takeSignal(int signal, void (*handler)(int, siginfo_t*, void*)) {
  if (signal <= 0 || signal >= NSIG || restore.handled[signal]) return;
  struct sigaction old {};
  if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction ours {};
  ours.sa_sigaction = handler;
  ours.sa_flags = SA_SIGINFO;
  sigfillset(&ours.sa_mask);
  restore.previous[signal] = old;
  restore.handled[signal] = ::sigaction(signal, &ours, nullptr) == 0;
}

// The signals handled while the terminal is taken over. Signals that do not
// end the process but concern the display are to be taken here too.
void installHandlers() {
  for (int signal : endingSignals) takeSignal(signal, onEndingSignal);
#ifdef SIGRTMIN  // not every system has real-time signals
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) takeSignal(signal, onEndingSignal);
#endif
}

void removeHandlers() {
  for (int signal = 1; signal < NSIG; ++signal) putBackAction(signal);
}

void setHooks() {
  if (restore.hooksSet) return;
  restore.hooksSet = true;
  std::atexit(onExit);
  restore.previousTerminate = std::set_terminate(onTerminate);
}

// A tenth of a size, but at least 1.
int tenthOf(int size) {
  return size / 10 > 1 ? size / 10 : 1;
}

int clamp(std::int64_t value, int least, int most) {
  return value < least ? least : value > most ? most : static_cast<int>(value);
}

bool sameTerminal(int a, int b) {
  struct stat first = {};
  struct stat second = {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
         S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

// Reads until the device attributes arrive, then takes whatever else has
// already arrived; all of it within the time and the bytes the question may
// take, however the terminal goes on sending.
TerminalAnswers awaitAnswers(int fd) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
  AnswerReader reader;
  std::size_t received = 0;
  while (received < answerByteLimit) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    int waitMs = reader.answers.attributesAnswered ? 0 : static_cast<int>(left.count());
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, waitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    std::size_t room =
        answerByteLimit - received < sizeof buffer ? answerByteLimit - received : sizeof buffer;
    ssize_t n = ::read(fd, buffer, room);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    received += static_cast<std::size_t>(n);
    readAnswerBytes(reader, std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  return finishAnswers(reader);
}

void readWindowSize(TerminalDisplay& display, int fd) {
  winsize size{};
  ::ioctl(fd, TIOCGWINSZ, &size);
  display.rows = size.ws_row > 0 ? size.ws_row : 24;
  display.columns = size.ws_col > 0 ? size.ws_col : 80;
  display.pixelWidth = size.ws_xpixel;
  display.pixelHeight = size.ws_ypixel;
}

}  // namespace

TerminalSetting environmentSetting() {
  TerminalSetting setting{};
  const char* term = std::getenv("TERM");
  setting.dumb = term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
  // The character set as the C library finds it from LC_ALL, LC_CTYPE and
  // LANG, without changing the program's own locale.
  locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale != static_cast<locale_t>(0)) {
    setting.utf8 = std::strcmp(::nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    ::freelocale(locale);
  }
  return setting;
}

Presentation choosePresentation(TerminalSetting setting, bool kitty, bool sixel) {
  if (setting.dumb) return Presentation::PlainText;
  if (kitty) return Presentation::Kitty;
  if (sixel) return Presentation::Sixel;
  return setting.utf8 ? Presentation::Cells : Presentation::AsciiCells;
}

bool takeTerminal(TerminalDisplay& display, Console& console) {
  if (display.presentation != Presentation::None) return true;
  int fd = console.outputFd;
  termios saved{};
  if (!console.outputIsTerminal || ::tcgetattr(fd, &saved) != 0) return false;
  readWindowSize(display, fd);
  flushOutput(console);  // the dialogue's text first
  const TerminalSetting setting = environmentSetting();
  if (setting.dumb) {  // text only: its modes stay as they are
    display.presentation = choosePresentation(setting, false, false);
    if (console.openLine) writeBytes(console, "\r\n");
    console.openLine = false;
    return true;
  }

  setHooks();
  installHandlers();
  restore.fd = fd;
  restore.saved = saved;
  restore.cursorShown = 1;
  restore.keptPicture = 0;
  restore.active = 1;

  // While the picture is shown nothing typed is echoed onto it; the line that
  // closes the plot is still read line by line.
  termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
  restore.quiet = quiet;
  TerminalAnswers answers{};
  if (console.inputIsTerminal && sameTerminal(console.inputFd, fd)) {
    termios asking = quiet;
    asking.c_lflag &= static_cast<tcflag_t>(~ICANON);
    asking.c_cc[VMIN] = 0;
    asking.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &asking);  // TCSANOW: a flush would lose typed bytes
    writeBytes(console, terminalQuestions);
    writeBytes(console, takeOver);
    flushOutput(console);
    answers = awaitAnswers(console.inputFd);
    ::tcsetattr(fd, TCSANOW, &quiet);
    bool endOfInput = false;
    std::string typed = editAsTerminal(answers.typed, saved, endOfInput);
    if (!typed.empty() || endOfInput) returnTypedInput(console, typed, endOfInput);
  } else {
    ::tcsetattr(fd, TCSANOW, &quiet);
    writeBytes(console, takeOver);
    flushOutput(console);
  }
  restore.cursorShown = answers.cursorMode != 2;
  if (display.pixelWidth <= 0 || display.pixelHeight <= 0) {
    display.pixelWidth = answers.pixelWidth;
    display.pixelHeight = answers.pixelHeight;
  }
  display.presentation = choosePresentation(setting, answers.kittyGraphics, answers.sixel);
  restore.keptPicture = display.presentation == Presentation::Kitty;
  console.openLine = false;  // the screen is cleared
  installJobHandlers();
  return true;
}

void giveTerminalBack(TerminalDisplay& display, Console& console) {
  if (display.presentation == Presentation::None) return;
  if (display.presentation == Presentation::PlainText) {  // nothing was changed
    display.presentation = Presentation::None;
    return;
  }
  display.presentation = Presentation::None;
  writeBytes(console, endString);
  if (restore.keptPicture) writeBytes(console, kittyTakeBack);
  writeBytes(console, clearAndReset);
  if (restore.cursorShown) writeBytes(console, showCursor);
  flushOutput(console);  // a refused write ends the program; the exit hook restores
  removeJobHandlers();
  ::tcsetattr(restore.fd, TCSANOW, &restore.saved);
  restore.active = 0;
  removeHandlers();
  console.openLine = false;
}

sigset_t redrawSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : jobSignals) sigaddset(&set, signal);
  return set;
}

bool takeRedrawRequest(TerminalDisplay& display, Console& console) {
  if (display.presentation == Presentation::None || display.presentation == Presentation::PlainText)
    return false;
  if (!restore.redrawWanted || !restore.active) return false;
  restore.redrawWanted = 0;
  // A terminal that told its pixel size only when asked keeps its cell size.
  TerminalDisplay before = display;
  readWindowSize(display, console.outputFd);
  if ((display.pixelWidth <= 0 || display.pixelHeight <= 0) && before.pixelWidth > 0 &&
      before.pixelHeight > 0) {
    display.pixelWidth = before.pixelWidth * display.columns / before.columns;
    display.pixelHeight = before.pixelHeight * display.rows / before.rows;
  }
  writeBytes(console, "\033\\\033[40m\033[H\033[2J");  // a picture cut short ends first
  return true;
}

PictureSize fitPicture(const TerminalDisplay& display, int width, int height) {
  if (display.pixelWidth <= 0 || display.pixelHeight <= 0 || display.rows <= 0)
    return {width, height};
  // One text row stays free for the cursor, which goes below the picture, and
  // the terminal counts the last band of six sixel rows whole. The window's
  // sizes may be anything a terminal says: 64-bit arithmetic.
  const std::int64_t roomWidth = display.pixelWidth;
  const std::int64_t roomHeight =
      (std::int64_t{display.pixelHeight} - display.pixelHeight / display.rows) / 6 * 6;
  if (roomWidth >= width && roomHeight >= height) return {width, height};
  std::int64_t fitWidth = roomHeight * width / height, fitHeight = roomHeight;
  if (roomWidth * height <= roomHeight * width) {  // the width is the tighter limit
    fitWidth = roomWidth;
    fitHeight = roomWidth * height / width;
  }
  if (fitWidth < tenthOf(width) || fitHeight < tenthOf(height))
    return {tenthOf(width), tenthOf(height)};
  return {clamp(fitWidth, 1, width), clamp(fitHeight, 1, height)};
}

PictureSize fitCells(const TerminalDisplay& display, int columns, int rows) {
  return {clamp(display.columns, tenthOf(columns), columns),
          clamp(std::int64_t{display.rows} - 1, tenthOf(rows), rows)};
}
