/*
 * Takes the program's terminal output apart and builds the texts that tests expect in it. A test
 * first splits the output into lines; the search functions then work on indices into those lines
 * and return notFound when nothing matches, so a result has to be checked before it is used as an
 * index.
 */
#include "support/dialogue_output.h"

#include "support/text.h"

namespace {

// Where each field of an "after" line stands: "after", six blanks, then
// two F8.4, four I8 and one F8.4.
constexpr std::size_t afterStart = 11, fieldWidth = 8;

}  // namespace

// The piece after the last line end is kept even if empty: "a\r\n" gives "a" and "", and empty
// output gives one empty line.
Lines splitLines(std::string_view output) {
  Lines result;
  for (;;) {
    std::size_t end = output.find("\r\n");
    if (end == std::string_view::npos) {
      result.emplace_back(output);
      return result;
    }
    result.emplace_back(output.substr(0, end));
    output.remove_prefix(end + 2);
  }
}

std::string inputLines(const std::vector<std::string>& lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string menuLine() {
  return blanks(menuPromptRows()[1]);
}

Rows seedZeroReport(const std::string& fitness) {
  return initialReportRows("···10", "···.5000···.5000···.2500···.5000···.2500", fitness);
}

std::vector<std::size_t> reportLines(const Lines& out) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (startsWith(out[i], "before")) at.push_back(i);
  return at;
}

std::size_t reportOf(const Lines& out, int g) {
  for (std::size_t i : reportLines(out))
    if (generationOf(out[i]) == g) return i;
  return notFound;
}

int generationOf(const std::string& beforeLine) {
  // The number is right-aligned in the five columns after "before"; stoi skips the blanks in front
  // of it.
  return std::stoi(beforeLine.substr(6, 5));
}

std::string afterField(const std::string& afterLine, AfterColumn column) {
  std::string field =
      afterLine.substr(afterStart + fieldWidth * static_cast<std::size_t>(column), fieldWidth);
  return field.substr(field.find_first_not_of(' '));
}

std::size_t afterMenu(const Lines& out, std::size_t from) {
  const std::string menu = menuLine();
  for (std::size_t i = from; i < out.size(); ++i)
    if (out[i] == menu) return i + 1;
  return notFound;
}

std::size_t menuAfter(const Lines& out, int g) {
  // Generation 0 stands for the first menu of the run. For later ones the search starts two lines
  // past the "before" line of that report.
  if (g == 0) return afterMenu(out, 0);
  std::size_t report = reportOf(out, g);
  return report == notFound ? notFound : afterMenu(out, report + 2);
}

std::string runtimeErrorReport(std::string_view code, std::string_view line,
                               std::string_view text) {
  return "\r\nrun-time error " + std::string(code) + ": reading the " + std::string(line) +
         " from stdin\r\n" + std::string(text) + "\r\n";
}

std::string endOfInputReport(std::string_view line) {
  return runtimeErrorReport("V1105", line, "end of input");
}

std::string outputRefusedReport(std::string_view reason) {
  return "\r\nrun-time error V1201: writing to stdout\r\noutput refused by the system: " +
         std::string(reason) + "\r\n";
}
