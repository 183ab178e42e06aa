// The terminal in a web page (emscripten): the page's terminal, whose line
// input (echo and editing) the page does itself and switches off on request;
// its window in cells and pixels, and a resize of the page as the window
// change. There are no signals and no job control. Under node the streams
// are never a terminal, so none of this is reached but the environment.
#include <emscripten.h>

#include <cstdlib>
#include <exception>

#include "host/streams.h"
#include "host/terminal.h"

namespace {

// What the saved modes hold: whether the page echoes and edits lines.
struct PageModes {
  bool terminal;  // saved from a terminal
  bool echo;
  bool lineInput;
};
static_assert(sizeof(PageModes) <= sizeof(TerminalModes::state), "the saved modes hold the page's");

PageModes pageModesOf(const TerminalModes& modes) {
  const unsigned char* s = modes.state;
  return {s[0] != 0, s[1] != 0, s[2] != 0};
}

TerminalModes terminalModesOf(PageModes page) {
  TerminalModes modes{};
  modes.state[0] = page.terminal;
  modes.state[1] = page.echo;
  modes.state[2] = page.lineInput;
  return modes;
}

// The page's editing keys: Ctrl-D, Backspace (DEL; Ctrl-H as well), Ctrl-U.
constexpr TerminalKeys pageKeys = {4, 127, 21, noKey};

// The page's modes as the program set them last; the page starts with line input.
PageModes current = {true, true, true};

// The terminal held for the program: the modes and bytes of a way out.
struct Hold {
  bool held;
  bool watched;  // window changes are noticed
  PageModes saved;
  GiveBackBytes bytes;
  bool hooksSet;
  std::terminate_handler previousTerminate;
};
Hold hold;

EM_JS(void, hostSetModes, (int echo, int lineInput), {
  Module.varnixHost.setModes(echo !== 0, lineInput !== 0);
});

// rows, columns, pixel width and height into `size`.
EM_JS(void, hostWindowSize, (int stream, int* size), {
  const s = Module.varnixHost.windowSize(stream);
  for (let i = 0; i < 4; ++i) HEAP32[(size >> 2) + i] = s[i] | 0;
});

EM_JS(int, hostTakeWindowChange, (), {
  return Module.varnixHost.takeWindowChange() ? 1 : 0;
});

EM_JS(int, hostTerm, (char* buffer, int capacity), {
  return stringToUTF8(Module.varnixHost.environment().term, buffer, capacity);
});

EM_JS(int, hostUtf8, (), {
  return Module.varnixHost.environment().utf8 ? 1 : 0;
});

// 1 once the stream can be read (bytes or the end), 0 when a window change
// came first; with `noticed` 0 it only waits for the stream.
EM_ASYNC_JS(int, hostAwaitInput, (int stream, int noticed), {
  return (await Module.varnixHost.awaitInput(stream, noticed !== 0)) ? 1 : 0;
});

void setPageModes(PageModes modes) {
  current = modes;
  hostSetModes(modes.echo, modes.lineInput);
}

// The pieces of a way out, after the modes; the page takes every write whole.
void giveBackNow(const std::string_view (&pieces)[giveBackPieces]) {
  if (!hold.held) return;
  hold.held = false;
  hold.watched = false;
  setPageModes(hold.saved);
  for (std::string_view piece : pieces)
    if (!piece.empty() && !writeAll(standardOutput, piece.data(), piece.size())) break;
}

void onExit() {
  giveBackNow(hold.bytes.atExit);
}

[[noreturn]] void onTerminate() {
  giveBackNow(hold.bytes.onEnding);
  if (hold.previousTerminate != nullptr) hold.previousTerminate();
  std::abort();
}

}  // namespace

bool saveTerminalModes(int stream, TerminalModes& modes) {
  modes = TerminalModes{};
  if (!isTerminal(stream)) return false;
  modes = terminalModesOf(current);
  return true;
}

void setTerminalModes(int stream, const TerminalModes& modes) {
  const PageModes page = pageModesOf(modes);
  if (page.terminal && isTerminal(stream)) setPageModes(page);
}

TerminalModes pictureModes(const TerminalModes& modes) {
  PageModes page = pageModesOf(modes);
  page.echo = false;
  return terminalModesOf(page);
}

TerminalModes withoutLineInput(const TerminalModes& modes) {
  PageModes page = pageModesOf(modes);
  page.lineInput = false;
  return terminalModesOf(page);
}

TerminalKeys terminalKeys(const TerminalModes&) {
  return pageKeys;
}

bool sameTerminal(int a, int b) {
  return isTerminal(a) && isTerminal(b);  // the page has one terminal
}

WindowSize windowSize(int stream) {
  if (!isTerminal(stream)) return {};
  int size[4] = {};
  hostWindowSize(stream, size);
  return {size[0], size[1], size[2], size[3]};
}

TerminalEnvironment terminalEnvironment() {
  TerminalEnvironment environment{};
  char term[256];
  const int n = hostTerm(term, sizeof term);
  if (n > 0 && n < static_cast<int>(sizeof term) - 1) environment.term.assign(term, n);
  environment.utf8 = hostUtf8() == 1;
  return environment;
}

void holdTerminal(int, const TerminalModes& saved, const GiveBackBytes& bytes) {
  if (!hold.hooksSet) {
    hold.hooksSet = true;
    std::atexit(onExit);
    hold.previousTerminate = std::set_terminate(onTerminate);
  }
  hold.saved = pageModesOf(saved);
  hold.bytes = bytes;
  hold.held = true;
  hold.watched = false;
}

void setGiveBackBytes(const GiveBackBytes& bytes) {
  hold.bytes = bytes;
}

// The page is never stopped, so only the window is watched.
void watchJobControl(const TerminalModes&, std::string_view) {
  hostTakeWindowChange();  // a change before the watch is not noticed
  hold.watched = hold.held;
}

void releaseTerminal() {
  hold.watched = false;
  if (hold.held) setPageModes(hold.saved);
  hold.held = false;
}

TerminalNotices takeTerminalNotices() {
  if (!hold.held || !hold.watched) return {};
  return {hostTakeWindowChange() == 1, false};
}

bool awaitInputOrNotice(int stream) {
  return hostAwaitInput(stream, hold.held && hold.watched) == 1;
}
