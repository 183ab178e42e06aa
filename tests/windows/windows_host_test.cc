// The Windows host, run as the Windows program runs (under wine here): the
// arithmetic's precision, the console's Ctrl-Z and write pieces, the texts of
// refused writes, lines with CR LF ends, paths with characters beyond ASCII,
// and the console's modes, code pages, events and timed reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/real.h"
#include "console/console.h"
#include "console/messages.h"
#include "host/files.h"
#include "host/start.h"
#include "host/streams.h"
#include "host/terminal.h"
#include "host/windows_console_text.h"
#include "host/windows_paths.h"
#include "host/windows_precision.h"
#include "host/windows_write_errors.h"
#include "support/line_read.h"

namespace {

// The host started as the program starts it, before every test.
struct StartedHost : ::testing::Environment {
  void SetUp() override { startHost(); }
};
const auto* const startedHost = ::testing::AddGlobalTestEnvironment(new StartedHost);

std::uint16_t controlWord() {
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

void loadControlWord(std::uint16_t control) {
  __asm__ volatile("fldcw %0" : : "m"(control));
}

// (1 + 2^-60) - 1 keeps its small part only with a 64-bit significand; with
// 53 bits the sum rounds to 1. The operands are read at run time, so the
// compiler cannot work the result out itself.
Real smallPartKept() {
  volatile Real one = 1.0f;
  volatile Real small = 0x1p-60f;
  return static_cast<Real>((Wide(one) + Wide(small)) - Wide(one));
}

// 1 + 2^-64 lies halfway between 1 and 1 + 2^-63, the neighbours with 64
// bits: to nearest, ties to even, it is 1; rounded upward, 2^-63 would stay.
Real tieToEven() {
  volatile Real one = 1.0f;
  volatile Real half = 0x1p-64f;
  return static_cast<Real>((Wide(one) + Wide(half)) - Wide(one));
}

TEST(WindowsArithmetic, SixtyFourBitSignificandWhateverTheSystemSet) {
  const std::uint16_t before = controlWord();
  struct Case {
    const char* name;
    std::uint16_t control;
  };
  // The 64-bit Windows default (53 bits), single precision, and rounding
  // upward with 64 bits: each is set back to 64 bits, to nearest.
  const Case cases[] = {{"53 bits", 0x027F}, {"24 bits", 0x007F}, {"upward", 0x0B7F}};
  for (const Case& c : cases) {
    loadControlWord(c.control);
    setExtendedPrecision();
    EXPECT_EQ(controlWord(), 0x037F) << c.name;
    EXPECT_EQ(smallPartKept(), 0x1p-60f) << c.name;
    EXPECT_EQ(tieToEven(), 0.0f) << c.name;
  }
  loadControlWord(before);
}

TEST(WindowsArithmetic, FiftyThreeBitsWouldLoseTheSmallPart) {
  // The check above can fail: the same expression at the system's default.
  const std::uint16_t before = controlWord();
  loadControlWord(0x027F);
  const Real lost = smallPartKept();
  loadControlWord(before);
  EXPECT_EQ(lost, 0.0f);
}

TEST(WindowsArithmetic, ExceptionMasksAreKept) {
  const std::uint16_t before = controlWord();
  loadControlWord(0x027E);  // invalid-operation exception unmasked
  setExtendedPrecision();
  const std::uint16_t after = controlWord();
  loadControlWord(before);
  EXPECT_EQ(after, 0x037E);
}

TEST(WindowsArithmetic, SetByStartingTheHost) {
  const std::uint16_t before = controlWord();
  loadControlWord(0x027F);  // as 64-bit Windows starts a program
  startHost();
  const std::uint16_t after = controlWord();
  loadControlWord(before);
  EXPECT_EQ(after, 0x037F);
}

TEST(WindowsConsoleInput, ALineBeginningWithCtrlZEndsTheInput) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;  // what the console gives, read by read
    std::string input;               // what is handed on
    bool ended;
  };
  const Case cases[] = {
      {"a line", {"0290196\r\n"}, "0290196\r\n", false},
      {"Ctrl-Z alone", {"\x1a\r\n"}, "", true},
      {"Ctrl-Z, then text", {"\x1a" "abc\r\n"}, "", true},
      {"Ctrl-Z inside a line", {"abc\x1a\r\n"}, "abc\x1a\r\n", false},
      {"a line, then Ctrl-Z in the same read", {"-1\r\n\x1a\r\nmore\r\n"}, "-1\r\n", true},
      {"Ctrl-Z after a line read before", {"-1\r\n", "\x1a\r\n"}, "-1\r\n", true},
      {"a long line read in two pieces", {"abc", "\x1a\r\n"}, "abc\x1a\r\n", false},
      {"Enter without line input gives CR only", {"1\r", "\x1a"}, "1\r", true},
      {"nothing after the end", {"\x1a\r\n", "0290196\r\n"}, "", true},
  };
  for (const Case& c : cases) {
    ConsoleLines lines{};
    std::string input;
    for (const std::string& read : c.reads) input += read.substr(0, takeConsoleInput(lines, read));
    EXPECT_EQ(input, c.input) << c.name;
    EXPECT_EQ(lines.ended, c.ended) << c.name;
  }
}

TEST(WindowsConsoleOutput, PiecesAreCutBetweenUtf8Sequences) {
  const std::string braille = "\xe2\xa0\xbf";   // three bytes
  const std::string emoji = "\xf0\x9f\x99\x82";  // four bytes
  struct Case {
    const char* name;
    std::string data;
    std::size_t limit;
    std::size_t length;
  };
  const Case cases[] = {
      {"short enough", "abc", 8, 3},
      {"ASCII", "abcdefgh", 4, 4},
      {"at a sequence's start", "ab" + braille, 2, 2},
      {"inside a sequence", "ab" + braille, 3, 2},
      {"at its last byte", "ab" + braille, 4, 2},
      {"just after it", "ab" + braille + "c", 5, 5},
      {"inside a four-byte sequence", "a" + emoji, 4, 1},
      {"no UTF-8: bytes that only continue", std::string(8, '\x80'), 4, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(consoleWriteLength(c.data.data(), c.data.size(), c.limit), c.length) << c.name;
}

TEST(WindowsRefusedWrite, SaysWhatLinuxSaysForTheSameCause) {
  struct Case {
    DWORD error;
    const char* text;  // as Linux reports the cause
  };
  const Case cases[] = {
      {ERROR_BROKEN_PIPE, "Broken pipe"},
      {ERROR_NO_DATA, "Broken pipe"},
      {ERROR_PIPE_NOT_CONNECTED, "Broken pipe"},
      {ERROR_DISK_FULL, "No space left on device"},
      {ERROR_HANDLE_DISK_FULL, "No space left on device"},
      {ERROR_INVALID_HANDLE, "Bad file descriptor"},
      {ERROR_ACCESS_DENIED, "Bad file descriptor"},
      {ERROR_GEN_FAILURE, "Input/output error"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(std::strerror(errnoOfWriteError(c.error)), c.text) << c.error;
}

TEST(WindowsRefusedWrite, AClosedPipeIsABrokenPipe) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  CloseHandle(reader);
  const int stream = _open_osfhandle(reinterpret_cast<intptr_t>(writer), 0);
  ASSERT_GE(stream, 0);
  errno = 0;
  EXPECT_FALSE(writeAll(stream, "0290196", 7));
  EXPECT_STREQ(std::strerror(errno), "Broken pipe");
  _close(stream);
}

// A console reading a file through the host, its end of input ending the
// test's program by an exception.
struct InputEnded {};
[[noreturn]] void throwInputEnded(int) {
  throw InputEnded{};
}

TEST(WindowsFileInput, CrLfEndsALineAndCtrlZIsACharacterOfAFile) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "varnix-crlf.txt";
  std::ofstream(path, std::ios::binary) << "0290196\r\n\r\n-1\r\n\x1a\r\n";
  const int input = _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
  const int output = _wopen((path.wstring() + L".out").c_str(),
                            _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(input, 0);
  ASSERT_GE(output, 0);
  auto console = std::make_unique<Console>();
  openConsole(*console, input, output, output);
  console->out.exitProcess = throwInputEnded;
  EXPECT_FALSE(console->inputIsTerminal);
  FieldValue values[2] = {};
  readLine(*console, inputLine::seed, values);
  EXPECT_EQ(values[0].integer, 0);
  EXPECT_EQ(values[1].integer, 290196);
  FieldValue answer[1] = {};
  readLine(*console, inputLine::answer, answer);
  EXPECT_EQ(answer[0].integer, 0);  // the empty line: CR LF was one line end
  readLine(*console, inputLine::answer, answer);
  EXPECT_EQ(answer[0].integer, -1);
  readLine(*console, inputLine::waitLine, {});  // a file's Ctrl-Z is no end
  EXPECT_EQ(lineRead(*console), "\x1a");
  EXPECT_THROW(readLine(*console, inputLine::waitLine, {}), InputEnded);
  _close(input);
  _close(output);
  std::filesystem::remove(path);
  std::filesystem::remove(path.wstring() + L".out");
}

TEST(WindowsPaths, LongFormPrefixIsTakenOff) {
  struct Case {
    const char* path;
    const char* plain;
  };
  const Case cases[] = {
      {"C:\\Varnix\\varnix.exe", "C:\\Varnix\\varnix.exe"},
      {"\\\\?\\C:\\Varnix\\varnix.exe", "C:\\Varnix\\varnix.exe"},
      {"\\\\?\\UNC\\server\\share\\varnix.exe", "\\\\server\\share\\varnix.exe"},
      {"\\\\server\\share\\varnix.exe", "\\\\server\\share\\varnix.exe"},
  };
  for (const Case& c : cases) EXPECT_EQ(withoutLongPathPrefix(c.path), c.plain) << c.path;
}

TEST(WindowsPaths, EitherSlashSeparatesFolders) {
  EXPECT_EQ(lastFolderSeparator("C:\\Varnix\\bin/varnix.exe"), 13u);
  EXPECT_EQ(lastFolderSeparator("C:\\Varnix/varnix.exe"), 9u);
  EXPECT_EQ(lastFolderSeparator("helvb.fon"), std::string::npos);
}

TEST(WindowsPaths, TheProgramIsFoundWhereItIs) {
  const std::string path = programPath();
  ASSERT_NE(lastFolderSeparator(path), std::string::npos) << path;
  EXPECT_EQ(path.substr(lastFolderSeparator(path) + 1), "varnix_windows_tests.exe");
  EXPECT_TRUE(isRegularFile(path));
}

// A folder named in several scripts, holding the font where an installation
// puts it: the path as the font search makes it, from the program's folder,
// mixes both separators and goes up with "..".
TEST(WindowsPaths, FilesInAFolderBeyondAscii) {
  const std::string folderName = "V\xc3\xa4rnix \xe5\xa4\x89\xe7\xa8\xae \xce\xb1";
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / std::filesystem::u8path(folderName);
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "bin");
  std::filesystem::create_directories(root / "share" / "varnix");
  const std::string content = "MZ font\r\n\x1a\x00 bytes";
  std::ofstream(root / "share" / "varnix" / "helvb.fon", std::ios::binary) << content;

  const std::u8string binName = (root / "bin").u8string();
  const std::string bin(binName.begin(), binName.end());
  const std::string font = bin + "\\" + "../share/varnix" + "/" + "helvb.fon";
  EXPECT_TRUE(isRegularFile(font)) << font;
  std::vector<std::uint8_t> read;
  ASSERT_TRUE(readRegularFile(font, 1024, read)) << font;
  EXPECT_EQ(std::string(read.begin(), read.end()), content);

  EXPECT_FALSE(readRegularFile(font, content.size() - 1, read)) << "larger than the limit";
  EXPECT_TRUE(read.empty());
  EXPECT_TRUE(readRegularFile(font, content.size(), read)) << "as large as the limit";
  EXPECT_FALSE(readRegularFile(bin, 1024, read)) << "a folder";
  EXPECT_FALSE(isRegularFile(bin)) << "a folder is no regular file";
  EXPECT_FALSE(readRegularFile(bin + "\\helvb.fon", 1024, read)) << "missing";
  EXPECT_FALSE(isRegularFile(bin + "\\helvb.fon"));
  EXPECT_FALSE(readRegularFile("NUL", 1024, read)) << "a device";
  EXPECT_FALSE(readRegularFile(std::string(bin + "\\\xff.fon"), 1024, read)) << "no UTF-8";
  std::filesystem::remove_all(root);
}

// The console itself: run with the standard streams a console (under a
// pseudo-terminal, wine makes one), as the WindowsConsole test runs them.
class WindowsConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(isTerminal(standardInput) && isTerminal(standardOutput))
        << "the standard streams are no console";
    input = GetStdHandle(STD_INPUT_HANDLE);
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    GetConsoleMode(input, &inputMode);
    GetConsoleMode(output, &outputMode);
    inputCodePage = GetConsoleCP();
    outputCodePage = GetConsoleOutputCP();
    FlushConsoleInputBuffer(input);
  }

  // The modes and code pages as they were before the test.
  void expectModesAsBefore(const char* when) {
    DWORD in = 0, out = 0;
    GetConsoleMode(input, &in);
    GetConsoleMode(output, &out);
    EXPECT_EQ(in, inputMode) << when;
    EXPECT_EQ(out, outputMode) << when;
    EXPECT_EQ(GetConsoleCP(), inputCodePage) << when;
    EXPECT_EQ(GetConsoleOutputCP(), outputCodePage) << when;
  }

  void type(const std::vector<INPUT_RECORD>& records) {
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()),
                                   &written));
    ASSERT_EQ(written, records.size());
  }

  static INPUT_RECORD key(wchar_t c, bool down = true) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.uChar.UnicodeChar = c;
    return record;
  }

  static INPUT_RECORD event(WORD type) {
    INPUT_RECORD record{};
    record.EventType = type;
    return record;
  }

  HANDLE input = nullptr;
  HANDLE output = nullptr;
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
};

TEST_F(WindowsConsole, TheStreamsAreOneConsole) {
  EXPECT_TRUE(sameTerminal(standardInput, standardOutput));
  EXPECT_FALSE(sameTerminal(standardInput, 99));
  WindowSize size = windowSize(standardOutput);
  EXPECT_GT(size.rows, 0);
  EXPECT_GT(size.columns, 0);
  EXPECT_EQ(size.pixelWidth, 0);  // the console does not tell
}

TEST_F(WindowsConsole, ModesAndCodePagesComeBackExactly) {
  TerminalModes saved{};
  ASSERT_TRUE(saveTerminalModes(standardOutput, saved));
  const TerminalModes quiet = pictureModes(saved);
  setTerminalModes(standardOutput, withoutLineInput(quiet));
  DWORD in = 0, out = 0;
  GetConsoleMode(input, &in);
  GetConsoleMode(output, &out);
  EXPECT_EQ(in & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u);
  EXPECT_EQ(in & (ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT),
            DWORD{ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT});
  EXPECT_EQ(out & ENABLE_VIRTUAL_TERMINAL_PROCESSING, DWORD{ENABLE_VIRTUAL_TERMINAL_PROCESSING});
  EXPECT_EQ(GetConsoleOutputCP(), UINT{CP_UTF8});
  setTerminalModes(standardOutput, quiet);
  GetConsoleMode(input, &in);
  EXPECT_EQ(in & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), DWORD{ENABLE_LINE_INPUT});

  holdTerminal(standardOutput, saved, GiveBackBytes{});
  watchJobControl(quiet, {});
  releaseTerminal();
  expectModesAsBefore("after the hold");
  setTerminalModes(standardOutput, quiet);
  setTerminalModes(standardOutput, saved);
  expectModesAsBefore("set back");
}

TEST_F(WindowsConsole, AskedWithoutTermAndTheModeTriedIsPutBack) {
  const char* term = std::getenv("TERM");
  const std::string before = term != nullptr ? term : "";
  _putenv("TERM=");
  TerminalEnvironment environment = terminalEnvironment();
  _putenv(("TERM=" + before).c_str());
  // A console that takes escape sequences is asked what it can show, and
  // gets the cell picture in UTF-8.
  EXPECT_FALSE(environment.term.empty());
  EXPECT_NE(environment.term, "dumb");
  EXPECT_TRUE(environment.utf8);
  expectModesAsBefore("after the try");
}

TEST_F(WindowsConsole, AWindowChangeWhileWatchedIsANotice) {
  TerminalModes saved{};
  ASSERT_TRUE(saveTerminalModes(standardOutput, saved));
  const TerminalModes quiet = pictureModes(saved);
  setTerminalModes(standardOutput, quiet);
  holdTerminal(standardOutput, saved, GiveBackBytes{});
  watchJobControl(quiet, {});
  // Events that give no character are passed over on the way to the size change.
  type({event(FOCUS_EVENT), key(L'x', false), event(WINDOW_BUFFER_SIZE_EVENT), key(L'7')});
  EXPECT_FALSE(awaitInputOrNotice(standardInput));
  EXPECT_FALSE(awaitInputOrNotice(standardInput)) << "the notice stays until taken";
  TerminalNotices notices = takeTerminalNotices();
  EXPECT_TRUE(notices.windowChanged);
  EXPECT_FALSE(notices.continued);
  EXPECT_FALSE(takeTerminalNotices().windowChanged) << "taken once";
  EXPECT_TRUE(awaitInputOrNotice(standardInput)) << "a key that types";
  releaseTerminal();
  expectModesAsBefore("after the plot");
  FlushConsoleInputBuffer(input);
}

// The control handler gives the console back even while the program's
// write waits on a stream that takes nothing (a pipe nobody reads; a
// console paused by a selection): the write is cut short, not waited for.
TEST_F(WindowsConsole, CtrlCWhileAWriteWaitsGivesTheConsoleBack) {
  std::wstring child(MAX_PATH, L'\0');
  child.resize(GetModuleFileNameW(nullptr, child.data(), static_cast<DWORD>(child.size())));
  child.resize(child.find_last_of(L"\\/") + 1);
  child += L"varnix_control_while_writing.exe";
  const std::filesystem::path record =
      std::filesystem::temp_directory_path() / "varnix-control-while-writing";
  std::filesystem::remove(record);
  std::wstring command = L"\"" + child + L"\" \"" + record.wstring() + L"\"";
  // The child's Ctrl-C reaches every process of the console: this one
  // ignores it from now on.
  SetConsoleCtrlHandler(nullptr, TRUE);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process))
      << GetLastError();
  const DWORD waited = WaitForSingleObject(process.hProcess, 10000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the Ctrl-C waited for the write";
  // Ended by the Ctrl-C (Windows says STATUS_CONTROL_C_EXIT, wine 0), not
  // by the end of the write.
  EXPECT_NE(status, 4u);
  std::ifstream given(record, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(given)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "given back");
  given.close();
  std::filesystem::remove(record);
  expectModesAsBefore("after the child");
}

TEST_F(WindowsConsole, WithoutLineInputWhatIsTypedComesWithinTheWait) {
  TerminalModes saved{};
  ASSERT_TRUE(saveTerminalModes(standardOutput, saved));
  setTerminalModes(standardOutput, withoutLineInput(pictureModes(saved)));
  char buffer[64];
  const auto start = std::chrono::steady_clock::now();
  StreamRead nothing = readStream(standardInput, buffer, sizeof buffer, 100);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(nothing.length, 0u);
  EXPECT_FALSE(nothing.ended);
  EXPECT_GE(waited, std::chrono::milliseconds(90));
  type({event(FOCUS_EVENT), key(L'a'), key(L'a', false), key(L'b'), key(L'\r')});
  std::string typed;
  for (int i = 0; i < 10 && typed.size() < 3; ++i) {
    StreamRead read = readStream(standardInput, buffer, sizeof buffer, 100);
    typed.append(buffer, read.length);
  }
  EXPECT_EQ(typed, "ab\r");
  setTerminalModes(standardOutput, saved);
  expectModesAsBefore("set back");
}

}  // namespace
