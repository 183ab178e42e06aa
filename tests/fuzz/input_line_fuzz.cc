// The fixed-column reader: the fuzz data is the input of every input layout,
// read line by line until the read fails; then the same bytes as one field
// text for the integer and fixed-point conversions.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/messages.h"
#include "memory_files.h"

namespace {

constexpr const InputLayout* layouts[] = {
    &inputLine::seed,   &inputLine::frequencyData, &inputLine::countData,
    &inputLine::answer, &inputLine::newFitness,    &inputLine::waitLine,
};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Every line until the input ends or a line fails: either way the program
// ends with status 1 and the report, and the output holds nothing. Read as
// typed at a terminal, a terminal's late replies are dropped from the lines.
void readEveryLine(const InputLayout& layout, bool terminal) {
  MemoryFiles& files = memoryFiles();
  rewindInput(files);
  static Console console;
  console = Console{};
  openMemoryConsole(console, files);
  console.inputIsTerminal = terminal;
  FieldValue values[8];
  int status = -1;
  try {
    for (;;) {
      readLine(console, layout, values);
      std::size_t k = 0;  // the value of each field, skips having none
      for (const LayoutElement& element : layout.fields) {
        if (element.kind == ElementKind::Fixed)
          require(std::isfinite(values[k].real), "a fixed-point field read as no number");
        if (element.kind == ElementKind::Integer || element.kind == ElementKind::Fixed) ++k;
      }
    }
  } catch (const ProgramExit& end) {
    status = end.status;
  }
  require(status == 1, "a failed read did not end with status 1");
  std::string report = fileTail(files.error, 1000);
  require(isRuntimeErrorReport(report), "the run-time error report has another shape");
  std::string name = "reading the " + std::string(layout.name) + " from stdin";
  require(report.find(name) != std::string::npos, "the report does not name the read");
  require(fileSize(files.output) == 0, "a redirected read wrote to the output");
}

// Decimal integers against strtoll; texts with characters no integer form
// has must fail.
void checkInteger(std::string_view text) {
  std::int32_t value = 12345;
  ConsoleError error = parseInteger(text, value);
  bool decimal = text.size() <= 18;
  std::size_t start = !text.empty() && (text[0] == '+' || text[0] == '-');
  for (std::size_t i = start; i < text.size() && decimal; ++i) decimal = isDigit(text[i]);
  if (decimal) {
    std::string copy(text);
    long long expected = std::strtoll(copy.c_str(), nullptr, 10);  // 0 for "" and a sign alone
    if (expected >= 2147483648LL || expected <= -2147483648LL) {
      require(error == ConsoleError::IntegerOverflow, "a large integer did not overflow");
    } else {
      require(error == ConsoleError::None && value == expected, "a decimal integer misread");
    }
  }
  for (char c : text) {
    bool possible = isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#' ||
                    c == '+' || c == '-';
    if (!possible) require(error == ConsoleError::InvalidInteger, "a stray character was accepted");
  }
}

// Without a point the last four digits of the mantissa are decimals: the same
// text with the point put there reads as the same value, and a text with a
// point reads as the C library reads it.
float libraryValue(std::string text) {
  for (char& c : text)
    if (c == 'D' || c == 'd') c = 'E';
  std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-');
  while (i < text.size() && (isDigit(text[i]) || text[i] == '.')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) text.insert(i, "E");
  errno = 0;
  return std::strtof(text.c_str(), nullptr);
}

void checkFixed(std::string_view text) {
  Real value = 12345;
  ConsoleError error = parseFixed(text, 4, value);
  for (char c : text) {
    bool possible = isDigit(c) || c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e' ||
                    c == 'D' || c == 'd';
    if (!possible) require(error == ConsoleError::InvalidReal, "a stray character was accepted");
  }
  if (error == ConsoleError::OutOfRange || error == ConsoleError::InvalidReal) return;
  require(error == ConsoleError::None, "a fixed-point text failed as neither real nor range");
  require(std::isfinite(value), "a fixed-point text read as no number");
  if (text.size() > lineCapacity) return;  // no field is wider than a line

  std::string pointed(text);
  std::size_t start = !pointed.empty() && (pointed[0] == '+' || pointed[0] == '-');
  std::size_t end = start;
  while (end < pointed.size() && (isDigit(pointed[end]) || pointed[end] == '.')) ++end;
  bool anyDigit = false;
  for (std::size_t i = start; i < end; ++i) anyDigit = anyDigit || isDigit(pointed[i]);
  if (!anyDigit) {  // no digits: zero whatever follows
    require(value == 0, "a text without digits read as non-zero");
    return;
  }
  if (pointed.find('.', start) >= end) {
    std::string digits = pointed.substr(start, end - start);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    digits.insert(digits.size() - 4, ".");
    pointed.replace(start, end - start, digits);
  }
  float expected = libraryValue(pointed);
  require(value == expected, "a fixed-point text misread");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  loadInput(memoryFiles(), data, size);
  for (const InputLayout* layout : layouts)
    for (bool terminal : {false, true}) readEveryLine(*layout, terminal);
  std::string_view text{reinterpret_cast<const char*>(data), size};
  checkInteger(text);
  checkFixed(text);
  return 0;
}
