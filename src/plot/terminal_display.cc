#include "plot/terminal_display.h"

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
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "plot/kitty_graphics.h"
#include "plot/terminal_answers.h"

namespace {

// Every terminal answers the device attributes at once; this only guards
// against one that never does. A tenth of a second is too short for some.
constexpr int answerTimeoutMs = 500;

constexpr std::string_view takeOver = "\033[?25l\033[40m\033[H\033[2J";
// ST first: it ends a picture's control string that a signal cut short;
// then a picture the terminal keeps is deleted.
constexpr std::string_view endString = "\033\\";
constexpr std::string_view clearAndReset = "\033[0m\033[H\033[2J";
constexpr std::string_view resetOnly = "\033[0m";
constexpr std::string_view showCursor = "\033[?25h";

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int signalCount = sizeof endingSignals / sizeof endingSignals[0];

// A stop from the keyboard gives the terminal back until the program
// continues; a window change asks for the picture again.
constexpr int jobSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr int jobSignalCount = sizeof jobSignals / sizeof jobSignals[0];
constexpr std::string_view hideAndClear = "\033[?25l\033[40m\033[H\033[2J";

// What a signal handler or the exit needs to give the terminal back; the
// handlers can reach nothing else.
struct Restore {
  volatile std::sig_atomic_t active;       // the terminal is taken over
  volatile std::sig_atomic_t cursorShown;  // the cursor was shown before
  volatile std::sig_atomic_t keptPicture;  // the terminal may keep a picture of ours
  int fd;
  termios saved;
  struct sigaction previous[signalCount];
  bool handled[signalCount];  // a handler of ours is installed for the signal
  bool exitHookSet;

  // Job control and window changes while the picture is shown.
  termios quiet;                            // the modes while the picture is shown
  volatile std::sig_atomic_t redrawWanted;  // the picture is to be sent again
  volatile std::sig_atomic_t suspended;     // given back by a stop, to be taken again
  struct sigaction previousJob[jobSignalCount];
  bool jobHandled[jobSignalCount];
};

Restore restore;

void writeRaw(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Async-signal-safe: only write(2) and tcsetattr(3).
void giveBackRaw(std::string_view bytes) {
  if (!restore.active) return;
  restore.active = 0;
  writeRaw(restore.fd, endString);
  if (restore.keptPicture) writeRaw(restore.fd, kittyTakeBack);
  writeRaw(restore.fd, bytes);
  if (restore.cursorShown) writeRaw(restore.fd, showCursor);
  ::tcsetattr(restore.fd, TCSANOW, &restore.saved);
}

void onEndingSignal(int signal) {
  int savedErrno = errno;
  giveBackRaw(clearAndReset);
  // Then end as the signal would have without us: its old action, raised again.
  for (int i = 0; i < signalCount; ++i)
    if (endingSignals[i] == signal && restore.handled[i]) {
      ::sigaction(signal, &restore.previous[i], nullptr);
      restore.handled[i] = false;
    }
  ::raise(signal);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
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
  writeRaw(restore.fd, hideAndClear);
  restore.active = 1;
  restore.redrawWanted = 1;
}

// Async-signal-safe as giveBackRaw: the terminal as it was, then stopped as
// the signal would have stopped us. In an orphaned process group the system
// does not stop us, and the terminal is taken back at once.
void onStop(int signal) {
  int savedErrno = errno;
  if (restore.active) restore.suspended = 1;
  giveBackRaw(clearAndReset);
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
  giveBackRaw(resetOnly);
}

void installHandlers() {
  for (int i = 0; i < signalCount; ++i) {
    struct sigaction old {};
    ::sigaction(endingSignals[i], nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // an ignored signal stays ignored
    struct sigaction ours {};
    ours.sa_handler = onEndingSignal;
    sigfillset(&ours.sa_mask);
    restore.previous[i] = old;
    restore.handled[i] = true;
    ::sigaction(endingSignals[i], &ours, nullptr);
  }
}

void removeHandlers() {
  for (int i = 0; i < signalCount; ++i)
    if (restore.handled[i]) {
      ::sigaction(endingSignals[i], &restore.previous[i], nullptr);
      restore.handled[i] = false;
    }
}

bool sameTerminal(int a, int b) {
  struct stat first = {};
  struct stat second = {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
         S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

// Reads until the device attributes arrive or the time-out passes, then
// takes whatever else has already arrived.
TerminalAnswers awaitAnswers(int fd) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
  std::string received;
  bool answered = false;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    int waitMs = answered || left.count() < 0 ? 0 : static_cast<int>(left.count());
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, waitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
    answered = readTerminalAnswers(received).attributesAnswered;
  }
  return readTerminalAnswers(received);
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

  restore.fd = fd;
  restore.saved = saved;
  restore.cursorShown = 1;
  restore.keptPicture = 0;
  restore.active = 1;
  if (!restore.exitHookSet) restore.exitHookSet = std::atexit(onExit) == 0;
  installHandlers();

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
  // the terminal counts the last band of six sixel rows whole.
  long long roomWidth = display.pixelWidth;
  long long roomHeight = (display.pixelHeight - display.pixelHeight / display.rows) / 6 * 6;
  if (roomWidth >= width && roomHeight >= height) return {width, height};
  if (roomWidth <= 0 || roomHeight <= 0) return {1, 1};
  if (roomWidth * height <= roomHeight * width)  // the width is the tighter limit
    return {static_cast<int>(roomWidth), static_cast<int>(roomWidth * height / width)};
  return {static_cast<int>(roomHeight * width / height), static_cast<int>(roomHeight)};
}
