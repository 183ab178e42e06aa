// The terminal on a POSIX system: termios modes, the window's size by ioctl,
// the locale's character set, and the signal handlers, exit hook and
// terminate handler that give the terminal back.
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "base/platform.h"
#if VARNIX_MACOS
#include <xlocale.h>  // locale_t, newlocale and nl_langinfo_l
#endif

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>

#include "host/terminal.h"

static_assert(sizeof(termios) <= sizeof(TerminalModes::state), "the saved modes hold a termios");

namespace {

termios modesOf(const TerminalModes& modes) {
  termios t;
  std::memcpy(&t, modes.state, sizeof t);
  return t;
}

TerminalModes terminalModesOf(const termios& t) {
  TerminalModes modes{};
  std::memcpy(modes.state, &t, sizeof t);
  return modes;
}

// Signals whose default action ends the process. While the terminal is held,
// each gives it back first and then ends the process as it would have; so do
// the real-time signals, taken by number. SIGPIPE and SIGXFSZ are not here:
// they are ignored, so that a refused write is reported.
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

// A stop gives the terminal back until the program continues: from the
// keyboard, or sent, or by reading or setting the terminal from the
// background. A window change is noticed.
constexpr int jobSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH};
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
  volatile std::sig_atomic_t active;  // the terminal is held: restore needed
  int fd;
  termios saved;
  GiveBackBytes bytes;
  struct sigaction previous[NSIG];  // by signal number: the action before ours
  bool handled[NSIG];               // a handler of ours is installed for the signal
  bool hooksSet;                    // the exit hook and the terminate handler
  std::terminate_handler previousTerminate;

  // Job control and window changes while the terminal is held.
  termios shown;  // the modes while the program holds the terminal
  std::string_view retake;
  volatile std::sig_atomic_t windowChanged;
  volatile std::sig_atomic_t continued;  // taken again after a stop
  volatile std::sig_atomic_t suspended;  // given back by a stop, to be taken again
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
// output, then the pieces. A terminal that has stopped reading, its buffer
// full of a picture, would keep the rest from it: its unread output is
// dropped and the pieces written after the end of what the drop cut short.
// The mark is cleared last, so that a signal that interrupts this does it
// all again. Async-signal-safe: tcsetattr, tcflush, fcntl and write only.
void giveBackNow(const std::string_view (&pieces)[giveBackPieces]) {
  if (!restore.active) return;
  ::tcsetattr(restore.fd, TCSANOW, &restore.saved);
  for (std::size_t i = 0; i < giveBackPieces; ++i) {
    if (pieces[i].empty() || writeWithoutWaiting(restore.fd, pieces[i])) continue;
    ::tcflush(restore.fd, TCOFLUSH);
    if (writeWithoutWaiting(restore.fd, restore.bytes.afterDrop))
      for (std::size_t j = 1; j < giveBackPieces; ++j)
        if (!writeWithoutWaiting(restore.fd, pieces[j])) break;
    break;
  }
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
  giveBackNow(restore.bytes.onEnding);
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
  restore.windowChanged = 1;
}

// After a stop, once continued in the foreground: the terminal taken again
// and noticed. In the background it stays the shell's; reading the line then
// stops us again, until `fg` continues us once more.
void takeBackIfForeground() {
  if (!restore.suspended || ::tcgetpgrp(restore.fd) != ::getpgrp()) return;
  restore.suspended = 0;
  ::tcsetattr(restore.fd, TCSANOW, &restore.shown);
  writeWithoutWaiting(restore.fd, restore.retake);
  restore.active = 1;
  restore.continued = 1;
}

// Async-signal-safe as giveBackNow: the terminal as it was, then stopped as
// the signal would have stopped us. In an orphaned process group the system
// does not stop us, and the terminal is taken back at once.
void onStop(int signal) {
  int savedErrno = errno;
  if (restore.active) restore.suspended = 1;
  giveBackNow(restore.bytes.onEnding);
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

void clearNotices() {
  restore.windowChanged = 0;
  restore.continued = 0;
  restore.suspended = 0;
}

void installJobHandlers() {
  void (*const handlers[jobSignalCount])(int) = {onStop, onStop, onStop, onContinue,
                                                 onWindowChange};
  bool watching = false;
  for (bool handled : restore.jobHandled) watching = watching || handled;
  if (!watching) clearNotices();
  for (int i = 0; i < jobSignalCount; ++i) {
    if (restore.jobHandled[i]) continue;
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
}

void removeJobHandlers() {
  for (int i = 0; i < jobSignalCount; ++i)
    if (restore.jobHandled[i]) {
      ::sigaction(jobSignals[i], &restore.previousJob[i], nullptr);
      restore.jobHandled[i] = false;
    }
  clearNotices();
}

// At exit the screen stays: it may hold the run-time error report that ended us.
void onExit() {
  giveBackNow(restore.bytes.atExit);
}

// std::terminate (an exception nobody catches, std::bad_alloc among them):
// the terminal first, so that the message of the previous handler shows.
[[noreturn]] void onTerminate() {
  giveBackNow(restore.bytes.onEnding);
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

// The signals handled while the terminal is held. Signals that do not end
// the process but concern the display are to be taken here too.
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

// The locale's name for the character set, as the C library resolves it:
// LC_ALL, else LC_CTYPE, else LANG, the first that is set and not empty.
const char* characterSetLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name != nullptr && *name != '\0') return name;
  }
  return "";
}

// Whether the codeset of a locale name (language_TERRITORY.codeset@modifier)
// is UTF-8, in any of its spellings: UTF-8, utf8, UTF8.
bool namesUtf8(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
  char letters[5] = {};
  std::size_t n = 0;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    if (n == sizeof letters - 1) return false;
    letters[n++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return std::string_view(letters, n) == "utf8";
}

int keyOf(const termios& modes, int key) {
  cc_t c = modes.c_cc[key];
  return c == _POSIX_VDISABLE ? noKey : c;
}

}  // namespace

bool saveTerminalModes(int stream, TerminalModes& modes) {
  termios t{};
  const bool saved = ::tcgetattr(stream, &t) == 0;
  modes = saved ? terminalModesOf(t) : TerminalModes{};
  return saved;
}

void setTerminalModes(int stream, const TerminalModes& modes) {
  const termios t = modesOf(modes);
  ::tcsetattr(stream, TCSANOW, &t);  // TCSANOW: a flush would lose typed bytes
}

TerminalModes pictureModes(const TerminalModes& modes) {
  termios t = modesOf(modes);
  t.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
  return terminalModesOf(t);
}

TerminalModes withoutLineInput(const TerminalModes& modes) {
  termios t = modesOf(modes);
  t.c_lflag &= static_cast<tcflag_t>(~ICANON);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return terminalModesOf(t);
}

TerminalKeys terminalKeys(const TerminalModes& modes) {
  const termios t = modesOf(modes);
  return {keyOf(t, VEOF), keyOf(t, VERASE), keyOf(t, VKILL), keyOf(t, VEOL)};
}

bool sameTerminal(int a, int b) {
  struct stat first = {};
  struct stat second = {};
  if (::fstat(a, &first) != 0 || ::fstat(b, &second) != 0 || !S_ISCHR(first.st_mode) ||
      !S_ISCHR(second.st_mode))
    return false;
  if (first.st_rdev == second.st_rdev) return true;
  // The controlling terminal opened as /dev/tty has that node's number, not
  // its terminal's: the other is then the same when it controls our session.
  struct stat controlling = {};
  if (::stat("/dev/tty", &controlling) != 0) return false;
  auto controlsOurSession = [](int fd) {
    pid_t session = ::tcgetsid(fd);
    return session != -1 && session == ::getsid(0);
  };
  if (first.st_rdev == controlling.st_rdev) return controlsOurSession(b);
  if (second.st_rdev == controlling.st_rdev) return controlsOurSession(a);
  return false;
}

WindowSize windowSize(int stream) {
  winsize size{};
  ::ioctl(stream, TIOCGWINSZ, &size);
  return {size.ws_row, size.ws_col, size.ws_xpixel, size.ws_ypixel};
}

TerminalEnvironment terminalEnvironment() {
  TerminalEnvironment environment{};
  if (const char* term = std::getenv("TERM")) environment.term = term;
  // The character set as the C library finds it from LC_ALL, LC_CTYPE and
  // LANG, without changing the program's own locale. A statically linked C
  // library, or one without the locale installed, cannot tell it and reports
  // ASCII: the locale's name then says it.
  locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale != static_cast<locale_t>(0)) {
    environment.utf8 = std::strcmp(::nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    ::freelocale(locale);
  }
  environment.utf8 = environment.utf8 || namesUtf8(characterSetLocaleName());
  return environment;
}

void holdTerminal(int stream, const TerminalModes& saved, const GiveBackBytes& bytes) {
  setHooks();
  installHandlers();
  restore.fd = stream;
  restore.saved = modesOf(saved);
  restore.bytes = bytes;
  restore.active = 1;
}

void setGiveBackBytes(const GiveBackBytes& bytes) {
  // No handler may see the table half written.
  sigset_t all, previous;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous);
  restore.bytes = bytes;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void watchJobControl(const TerminalModes& shown, std::string_view retake) {
  // No handler may see the modes half written.
  sigset_t all, previous;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous);
  restore.shown = modesOf(shown);
  restore.retake = retake;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  installJobHandlers();
}

void releaseTerminal() {
  removeJobHandlers();
  ::tcsetattr(restore.fd, TCSANOW, &restore.saved);
  restore.active = 0;
  removeHandlers();
}

TerminalNotices takeTerminalNotices() {
  if (!restore.active) return {};
  TerminalNotices notices{restore.windowChanged != 0, restore.continued != 0};
  restore.windowChanged = 0;
  restore.continued = 0;
  return notices;
}

bool awaitInputOrNotice(int stream) {
  // The notices' signals are held back while the notices are looked at and
  // let through in the same step as the wait begins, so that one arriving
  // after the look still cuts the wait short.
  sigset_t wake, previous;
  sigemptyset(&wake);
  for (int signal : jobSignals) sigaddset(&wake, signal);
  ::sigprocmask(SIG_BLOCK, &wake, &previous);
  if (restore.active && (restore.windowChanged || restore.continued)) {
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    return false;
  }
  fd_set readable;  // pselect rather than ppoll: POSIX, so on every system
  FD_ZERO(&readable);
  FD_SET(stream, &readable);
  int ready = ::pselect(stream + 1, &readable, nullptr, nullptr, nullptr, &previous);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return ready != -1 || errno != EINTR;
}
