#include "display/terminal_display.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "escapes/sequences.h"
#include "display/terminal_answers.h"
#include "host/streams.h"
#include "host/terminal.h"

namespace {

// The whole question, however many bytes come, takes no longer than its
// wait, and reads no more than a few answers and keys could fill; the rest
// stays for the reader.
constexpr std::size_t answerByteLimit = 4096;

// A window whose size the system does not tell is taken as the common one.
constexpr int assumedRows = 24;
constexpr int assumedColumns = 80;

constexpr std::string_view takeOver = sequence::takeOver.view();

// What ends a picture cut short: its control string, and for the kitty
// protocol the transmission, which the terminal would otherwise take the
// next picture's data into. A character-cell picture needs nothing: the
// escape sequence that follows cancels one cut short.
std::string_view cutShortEnd(const TerminalTaken& taken) {
  if (taken.presentation == Presentation::Kitty) return sequence::kittyCutShortEnd.view();
  if (taken.presentation == Presentation::Sixel) return sequence::stringTerminator;
  return {};
}

// What the host writes when the terminal is given back on a way out: the
// end of a picture cut short, a kept picture deleted, the screen cleared
// (but not at exit, where it may hold the run-time error report that ended
// us), the cursor shown. Every piece is a constant, as the hold needs.
GiveBackBytes giveBackBytes(const TerminalTaken& taken) {
  const std::string_view cut = taken.sending ? cutShortEnd(taken) : std::string_view{};
  const std::string_view kept = taken.keptPicture ? sequence::kittyDelete : std::string_view{};
  const std::string_view cursor = taken.cursorShown ? sequence::showCursor : std::string_view{};
  const std::string_view clear = sequence::clearAndReset.view();
  return {{cut, kept, clear, cursor},
          {cut, kept, sequence::resetAttributes, cursor},
          cutShortEnd(taken)};
}

// Reads until the device attributes arrive, then takes whatever else has
// already arrived; all of it within the time and the bytes the question may
// take, however the terminal goes on sending.
TerminalAnswers awaitAnswers(int fd, int waitMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  AnswerReader reader;
  std::size_t received = 0;
  while (received < answerByteLimit) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    int readWaitMs = reader.answers.attributesAnswered ? 0 : static_cast<int>(left.count());
    char buffer[256];
    std::size_t room =
        answerByteLimit - received < sizeof buffer ? answerByteLimit - received : sizeof buffer;
    StreamRead read = readStream(fd, buffer, room, readWaitMs);
    if (read.length == 0) break;
    received += read.length;
    readAnswerBytes(reader, std::string_view(buffer, read.length));
  }
  return finishAnswers(reader);
}

void readWindowSize(TerminalDisplay& display, int fd) {
  WindowSize size = windowSize(fd);
  display.rows = size.rows > 0 ? size.rows : assumedRows;
  display.columns = size.columns > 0 ? size.columns : assumedColumns;
  display.pixelWidth = size.pixelWidth;
  display.pixelHeight = size.pixelHeight;
}

// Asks the terminal on `shown`, whose answers come on `input`, with line input
// off while they come; the screen is cleared after the questions, and the
// modes are `quiet` again before the answers are returned, with every byte
// that came: what the user typed meanwhile is among them.
TerminalAnswers askTerminal(ConsoleOutput& shown, int input, const TerminalModes& quiet,
                            int waitMs) {
  const TerminalModes asking = withoutLineInput(quiet);
  watchJobControl(asking, takeOver);
  setTerminalModes(shown.outputFd, asking);
  writeBytes(shown, terminalQuestions);
  writeBytes(shown, takeOver);
  flushOutput(shown);
  TerminalAnswers answers = awaitAnswers(input, waitMs);
  watchJobControl(quiet, takeOver);  // a continue from now on sets these
  setTerminalModes(shown.outputFd, quiet);
  return answers;
}

// What the answers tell of the window and the presentation, and what giving
// the terminal back will have to undo. A terminal not asked answered nothing.
void adoptAnswers(TerminalDisplay& display, TerminalTaken& taken, TerminalSetting setting,
                  const TerminalAnswers& answers) {
  if (display.pixelWidth <= 0 || display.pixelHeight <= 0) {
    display.pixelWidth = answers.pixelWidth;
    display.pixelHeight = answers.pixelHeight;
  }
  display.sixelMaxWidth = answers.sixelMaxWidth;
  display.sixelMaxHeight = answers.sixelMaxHeight;
  display.cellWidth = answers.cellWidth;
  display.cellHeight = answers.cellHeight;
  display.asciiCells = !setting.utf8;
  display.presentation = choosePresentation(setting, answers.kittyGraphics, answers.sixel);
  taken.cursorShown = answers.cursorMode != 2;
  taken.keptPicture = display.presentation == Presentation::Kitty;
  taken.presentation = display.presentation;
}

}  // namespace

TerminalSetting terminalSetting(const TerminalEnvironment& environment) {
  return {environment.term.empty() || environment.term == "dumb", environment.utf8};
}

Presentation choosePresentation(TerminalSetting setting, bool kitty, bool sixel) {
  if (setting.dumb) return Presentation::PlainText;
  if (kitty) return Presentation::Kitty;
  if (sixel) return Presentation::Sixel;
  return setting.utf8 ? Presentation::Cells : Presentation::AsciiCells;
}

bool takeTerminal(TerminalDisplay& display, TerminalTaken& taken, ConsoleOutput& shown,
                  Console& dialogue, int answerWaitMs) {
  if (display.presentation != Presentation::None) return true;
  int fd = shown.outputFd;
  TerminalModes saved{};
  if (!shown.outputIsTerminal || !saveTerminalModes(fd, saved)) return false;
  readWindowSize(display, fd);
  flushOutput(dialogue);  // the dialogue's text first
  const TerminalSetting setting = terminalSetting(terminalEnvironment());
  if (setting.dumb) {  // text only: its modes stay as they are
    display.presentation = choosePresentation(setting, false, false);
    endOpenLine(shown);
    return true;
  }

  taken = {true, false, false, Presentation::None};
  holdTerminal(fd, saved, giveBackBytes(taken));

  // While the picture is shown nothing typed is echoed onto it; the line that
  // closes the plot is still read line by line. A stop or a window change is
  // noticed from now on, while the question waits too.
  const TerminalModes quiet = pictureModes(saved);
  watchJobControl(quiet, takeOver);
  TerminalAnswers answers{};
  if (dialogue.inputIsTerminal && sameTerminal(dialogue.input.fd, fd)) {
    answers = askTerminal(shown, dialogue.input.fd, quiet,
                          answerWaitMs > 0 ? answerWaitMs : defaultAnswerWaitMs);
    bool endOfInput = false;
    std::string typed = editAsTerminal(answers.typed, terminalKeys(saved), endOfInput);
    if (!typed.empty() || endOfInput) returnTypedInput(dialogue, typed, endOfInput);
  } else {
    setTerminalModes(fd, quiet);
    writeBytes(shown, takeOver);
    flushOutput(shown);
  }
  // The first picture is sized for the window as it is now: a change while
  // the question waited, or a stop and continue then, needs no second one.
  takeTerminalNotices();
  readWindowSize(display, fd);
  adoptAnswers(display, taken, setting, answers);
  setGiveBackBytes(giveBackBytes(taken));
  forgetOpenLine(shown);  // the screen is cleared
  return true;
}

void sendPicture(TerminalTaken& taken, ConsoleOutput& shown, std::string_view bytes) {
  taken.sending = true;
  setGiveBackBytes(giveBackBytes(taken));
  writeBytes(shown, bytes);
  flushOutput(shown);
  taken.sending = false;
  setGiveBackBytes(giveBackBytes(taken));
}

void giveTerminalBack(TerminalDisplay& display, const TerminalTaken& taken, ConsoleOutput& shown) {
  if (display.presentation == Presentation::None) return;
  if (display.presentation == Presentation::PlainText) {  // nothing was changed
    display.presentation = Presentation::None;
    return;
  }
  display.presentation = Presentation::None;
  if (taken.keptPicture) writeBytes(shown, sequence::kittyDelete);
  writeBytes(shown, sequence::clearAndReset.view());
  if (taken.cursorShown) writeBytes(shown, sequence::showCursor);
  flushOutput(shown);  // a refused write ends the program; the exit hook restores
  releaseTerminal();
  forgetOpenLine(shown);
}

bool takeRedrawRequest(TerminalDisplay& display, ConsoleOutput& shown) {
  if (display.presentation == Presentation::None || display.presentation == Presentation::PlainText)
    return false;
  TerminalNotices notices = takeTerminalNotices();
  if (!notices.windowChanged && !notices.continued) return false;
  // A terminal that told its pixel size only when asked keeps its cell size.
  const TerminalDisplay before = display;
  readWindowSize(display, shown.outputFd);
  display = keepCellSize(before, display);
  writeBytes(shown, sequence::clearForRedraw.view());
  return true;
}

bool awaitInputOrRedraw(Console& console) {
  return inputWaiting(console) || awaitInputOrNotice(console.input.fd);
}
