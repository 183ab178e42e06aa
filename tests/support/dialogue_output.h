// Reading a whole dialogue's output in tests: its lines, the generation
// reports and menus found by what they are, not by where they stand, and
// the texts shared by many expected transcripts.
#ifndef VARNIX_TESTS_SUPPORT_DIALOGUE_OUTPUT_H
#define VARNIX_TESTS_SUPPORT_DIALOGUE_OUTPUT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/transcript.h"

using Lines = std::vector<std::string>;

inline constexpr std::size_t notFound = static_cast<std::size_t>(-1);

// The output cut at every CR LF; the text after the last one is the last line.
Lines splitLines(std::string_view output);

// The input of a dialogue: each line followed by `end`.
std::string inputLines(const std::vector<std::string>& lines, std::string_view end = "\n");

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view tail);

// The menu prompt's question line, as a line of the output.
std::string menuLine();

// With seed 0 every draw is 0.0, so every allele is A and every survival
// draw loses against any death probability above 0: these runs are known
// exactly. The initial-conditions report of q .5, N 10, F 0 and `fitness`.
inline constexpr const char* fitnessOne = "··1.0000··1.0000··1.0000···.0000";
Rows seedZeroReport(const std::string& fitness = fitnessOne);

// The generation reports of the output: the indices of their "before" lines.
std::vector<std::size_t> reportLines(const Lines& out);

// The "before" line of generation g's report, or notFound.
std::size_t reportOf(const Lines& out, int g);

// The generation a "before" line reports.
int generationOf(const std::string& beforeLine);

// The columns of a report's "after" line.
enum class AfterColumn { freqA, freqB, aa, ab, bb, deaths, deltaQ };

// The field of an "after" line, without its leading blanks.
std::string afterField(const std::string& afterLine, AfterColumn column);

// The line after the first menu prompt at or after line `from`, where what
// the answer brings begins; notFound when no menu follows.
std::size_t afterMenu(const Lines& out, std::size_t from);

// The line after the menu shown after generation g's report (0: the first
// prompt of the run).
std::size_t menuAfter(const Lines& out, int g);

// The run-time error report on standard error.
std::string runtimeErrorReport(std::string_view code, std::string_view line, std::string_view text);
std::string endOfInputReport(std::string_view line);
std::string outputRefusedReport(std::string_view reason);

#endif
