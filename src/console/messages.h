// The catalogue: the layout of every message written and every line read.
#ifndef VARNIX_CONSOLE_MESSAGES_H
#define VARNIX_CONSOLE_MESSAGES_H

#include "console/layout.h"

namespace message {

// Describes console output and input as constant data, with no code of its own. In the first
// namespace a message is an element array plus a Layout that views it, and whoever writes it
// supplies values in the order of its Integer and Fixed fields. In the second an input line joins
// its fields, a name for error reports and a name for each value, with constants giving each
// value's position. Prompts and input fields depend on each other: the sample line shown to the
// user must match the widths that read it, so change both together.
inline constexpr LayoutElement bannerElements[] = {
    recordBreak(), recordBreak(), recordBreak(), recordBreak(), recordBreak(),
    skip(5), literal("*****************************************************"), recordBreak(),
    skip(5), literal("*                                                   *"), recordBreak(),
    skip(5), literal("* Varnix- Computer Simulation of Natural Selection  *"), recordBreak(),
    skip(5), literal("* v. 5.1  one locus, two alleles, finite population *"), recordBreak(),
    skip(5), literal("*                                                   *"), recordBreak(),
    skip(5), literal("*****************************************************"), recordBreak(),
    recordBreak(), recordBreak(),
};
// The span holds only a pointer and a length, so the array must outlive it; both are namespace
// constants for that reason. Each boxed line is 53 columns wide, and a changed text must keep that
// width or the right border moves.
inline constexpr Layout banner{bannerElements};

inline constexpr LayoutElement seedPromptElements[] = {
    recordBreak(), recordBreak(),
    skip(2), literal("Enter a 7-digit random number seed (i.e. 0290196)"), recordBreak(),
    skip(6), literal(" enter 1st digit as 0 to enter genotype frequencies"), recordBreak(),
    skip(6), literal(" enter 1st digit as 1 to enter genotype counts"),
};
// The first digit offered here is the one-column entryMode field of inputLine::seed. No
// recordBreak follows the last line, so the layout leaves that record open.
inline constexpr Layout seedPrompt{seedPromptElements};

inline constexpr LayoutElement frequencyPromptElements[] = {
    recordBreak(),
    skip(2), literal("Enter initial f[B] [q: 0.0001 -> 0.9999]"), recordBreak(),
    skip(1), literal(" population size    [N:   0001 ->   9999]"), recordBreak(),
    skip(1), literal(" fitness of AA, AB, BB [W0, W1, W2: 0.0000->1.0000],"), recordBreak(),
    skip(1), literal(" inbreeding coefficient [F: 0.0000 -> 1.0000]"), recordBreak(),
    skip(1), literal(" in the following format:"), recordBreak(),
    skip(1), literal("0.5000 1000 1.0000 1.0000 1.0000 0.0000"), recordBreak(),
    skip(1), literal("     q    N     W0     W1     W2      F"),
};
// Leaving out the leading skip, the sample is 39 columns, the total width of frequencyDataFields,
// and each name in the legend ends on the last column of its field.
inline constexpr Layout frequencyPrompt{frequencyPromptElements};

inline constexpr LayoutElement countPromptElements[] = {
    recordBreak(),
    skip(2), literal("Enter initial AA, AB, BB [Total: 1 -> 9999]"), recordBreak(),
    skip(1), literal(" fitness of AA, AB, BB [W0, W1, W2: 0.0000->1.0000],"), recordBreak(),
    skip(1), literal(" inbreeding coefficient [F: 0.0000 -> 1.0000]"), recordBreak(),
    skip(1), literal(" in the following format:"), recordBreak(),
    skip(1), literal("  0100 0200 0100 1.0000 1.0000 1.0000 0.0000"), recordBreak(),
    skip(1), literal("    AA   AB   BB     W0     W1     W2      F"),
};
// The two blanks that open the sample matter: the first is the run option's column, the second
// belongs to the five-column AA field. The sample fills the 44 columns of countDataFields.
inline constexpr Layout countPrompt{countPromptElements};

// Value: the condition number.
inline constexpr LayoutElement illegalInputElements[] = {
    recordBreak(),
    skip(5), literal("Illegal input (condition "), integerField(1), literal(") - re-enter"),
    recordBreak(),
};
// The number has one column, so conditions 0 to 9 can be shown; formatInteger would turn 10 into a
// single asterisk.
inline constexpr Layout illegalInput{illegalInputElements};

// Value: N.
inline constexpr LayoutElement initialHeadingElements[] = {
    recordBreak(), recordBreak(),
    skip(5), literal("Initial conditions:     N = "), integerField(5), recordBreak(),
    skip(5), literal("    f[A]    f[B]   f[AA]   f[AB]   f[BB]       F"),
};
inline constexpr Layout initialHeading{initialHeadingElements};

// Values: p, q, f[AA], f[AB], f[BB], then W0, W1, W2, F.
inline constexpr LayoutElement initialTableElements[] = {
    skip(5), fixedField(8, 4), fixedField(8, 4), fixedField(8, 4), fixedField(8, 4),
    fixedField(8, 4), recordBreak(),
    skip(5), literal("       W =      "), fixedField(8, 4), fixedField(8, 4), fixedField(8, 4),
    fixedField(8, 4), recordBreak(),
};
// The 16-column literal takes the place of two 8-column fields, which puts W0, W1 and W2 under
// f[AA], f[AB] and f[BB], and F under the heading's last column.
inline constexpr Layout initialTable{initialTableElements};

inline constexpr LayoutElement menuPromptElements[] = {
    recordBreak(),
    literal(" Continue [rtn], exit [-1], start over [1],"),
    literal(" plot [2], or change fitness [3]?"),
};
// There is no recordBreak between the two literals, so they form one line.
inline constexpr Layout menuPrompt{menuPromptElements};

inline constexpr LayoutElement columnHeaderElements[] = {
    skip(11), literal("i    f[A]    f[B]    # AA    # AB    # BB"), literal("    d(N)    d(q)"),
};
// The "i" stands in column 12, where the generation number of generationReport ends, and each
// later heading is 8 columns wide like the fields below it.
inline constexpr Layout columnHeader{columnHeaderElements};

// Values: generation, f[A] and f[B] before, the zygote counts AA, AB, BB,
// f[A] and f[B] after, the survivor counts AA, AB, BB, d(N), d(q).
inline constexpr LayoutElement generationReportElements[] = {
    skip(1), literal("before"), integerField(5), fixedField(8, 4), fixedField(8, 4),
    integerField(8), integerField(8), integerField(8), recordBreak(),
    literal(" after"), skip(6), fixedField(8, 4), fixedField(8, 4),
    integerField(8), integerField(8), integerField(8), integerField(8), fixedField(8, 4),
};
// Takes 13 values, six on the first line and seven on the second. The skip(6) covers the
// generation's five columns and the blank that opens the first line, so both lines align from
// column 13 on.
inline constexpr Layout generationReport{generationReportElements};

inline constexpr LayoutElement newFitnessPromptElements[] = {
    recordBreak(),
    skip(2), literal("Enter new fitness AA,AB,BB as"), recordBreak(),
    skip(1), literal(" 1.0000 1.0000 1.0000"), recordBreak(),
    skip(1), literal("     W0     W1     W2"),
};
inline constexpr Layout newFitnessPrompt{newFitnessPromptElements};

// Values: f[B] after selection by generation; ten to a line, the layout repeats.
inline constexpr LayoutElement trajectoryListingElements[] = {
    skip(5), fixedField(7, 4), fixedField(7, 4), fixedField(7, 4), fixedField(7, 4),
    fixedField(7, 4), fixedField(7, 4), fixedField(7, 4), fixedField(7, 4), fixedField(7, 4),
    fixedField(7, 4),
};
// One pass fills 75 columns. A frequency of 0.5 appears as "  .5000", since formatFixed writes no
// zero before the point.
inline constexpr Layout trajectoryListing{trajectoryListingElements};

// Values: f[B] after selection, the final generation.
inline constexpr LayoutElement fixationElements[] = {
    skip(1), recordBreak(), recordBreak(),
    literal(" q = "), fixedField(6, 4), literal(": fixation at generation "), integerField(5),
};
// Six columns just hold "1.0000". A value such as 0.99996 also shows as that, because it is
// rounded to four places.
inline constexpr Layout fixation{fixationElements};

inline constexpr LayoutElement lossElements[] = {
    skip(1), recordBreak(), recordBreak(),
    literal(" q = "), fixedField(6, 4), literal(": loss at generation "), integerField(5),
};
inline constexpr Layout loss{lossElements};

// Value: the generation in which no zygote survived.
inline constexpr LayoutElement extinctionElements[] = {
    skip(1), recordBreak(), recordBreak(),
    literal(" population extinct at generation "), integerField(5),
};
// Takes the generation alone, unlike fixation and loss, which expect a frequency before it.
inline constexpr Layout extinction{extinctionElements};

}  // namespace message

namespace inputLine {

// The seven digits are split by column: 0290196 gives entry mode 0 and seed 290196.
inline constexpr LayoutElement seedFields[] = {integerField(1), integerField(6)};
inline constexpr std::string_view seedNames[] = {"the 1st digit of the seed", "the seed"};
inline constexpr InputLayout seed{"seed line", seedFields, seedNames};
namespace seedValue {
inline constexpr std::size_t entryMode = 0, seed = 1;
}
static_assert(valueCount(seedFields) == 2 && std::size(seedNames) == 2 &&
              valueKind(seedFields, seedValue::entryMode) == ElementKind::Integer &&
              valueKind(seedFields, seedValue::seed) == ElementKind::Integer);

// The run option is the digit before q's point. In "0.5000 1000" column 1 gives 0, columns 2 to 6
// give ".5000", column 7 is passed over and columns 8 to 11 give 1000.
inline constexpr LayoutElement frequencyDataFields[] = {
    integerField(1), fixedField(5, 4), skip(1), integerField(4),
    fixedField(7, 4), fixedField(7, 4), fixedField(7, 4), fixedField(7, 4),
};
inline constexpr std::string_view frequencyDataNames[] = {
    "the run option", "q", "N", "W0", "W1", "W2", "F",
};
inline constexpr InputLayout frequencyData{"frequency data line", frequencyDataFields,
                                           frequencyDataNames};
namespace frequencyValue {
// Positions count values, not elements: the skip has none, so N is value 2 although it is the
// fourth element.
inline constexpr std::size_t runOption = 0, q = 1, N = 2, W0 = 3, W1 = 4, W2 = 5, F = 6;
}
// Stops the build when fields, names and positions disagree in number or kind. Two positions of
// the same kind that are swapped, such as W0 and W1, still pass, so check their order by hand.
static_assert(valueCount(frequencyDataFields) == 7 && std::size(frequencyDataNames) == 7 &&
              valueKind(frequencyDataFields, frequencyValue::runOption) == ElementKind::Integer &&
              valueKind(frequencyDataFields, frequencyValue::q) == ElementKind::Fixed &&
              valueKind(frequencyDataFields, frequencyValue::N) == ElementKind::Integer &&
              valueKind(frequencyDataFields, frequencyValue::W0) == ElementKind::Fixed &&
              valueKind(frequencyDataFields, frequencyValue::W1) == ElementKind::Fixed &&
              valueKind(frequencyDataFields, frequencyValue::W2) == ElementKind::Fixed &&
              valueKind(frequencyDataFields, frequencyValue::F) == ElementKind::Fixed);

// A blank first column leaves an empty text for the run option, which parseInteger reads as 0.
inline constexpr LayoutElement countDataFields[] = {
    integerField(1), integerField(5), integerField(5), integerField(5),
    fixedField(7, 4), fixedField(7, 4), fixedField(7, 4), fixedField(7, 4),
};
inline constexpr std::string_view countDataNames[] = {
    "the run option", "the AA count", "the AB count", "the BB count", "W0", "W1", "W2", "F",
};
inline constexpr InputLayout countData{"count data line", countDataFields, countDataNames};
namespace countValue {
// The fitness values start at 4 here but at 3 in frequencyValue, so the two sets of positions are
// not interchangeable.
inline constexpr std::size_t runOption = 0, aa = 1, ab = 2, bb = 3, W0 = 4, W1 = 5, W2 = 6, F = 7;
}
static_assert(valueCount(countDataFields) == 8 && std::size(countDataNames) == 8 &&
              valueKind(countDataFields, countValue::runOption) == ElementKind::Integer &&
              valueKind(countDataFields, countValue::aa) == ElementKind::Integer &&
              valueKind(countDataFields, countValue::ab) == ElementKind::Integer &&
              valueKind(countDataFields, countValue::bb) == ElementKind::Integer &&
              valueKind(countDataFields, countValue::W0) == ElementKind::Fixed &&
              valueKind(countDataFields, countValue::W1) == ElementKind::Fixed &&
              valueKind(countDataFields, countValue::W2) == ElementKind::Fixed &&
              valueKind(countDataFields, countValue::F) == ElementKind::Fixed);

// Two columns are needed for "-1". An empty answer parses as 0, which is distinct from the numbers
// the menu lists.
inline constexpr LayoutElement answerFields[] = {integerField(2)};
inline constexpr std::string_view answerNames[] = {"the answer"};
inline constexpr InputLayout answer{"answer line", answerFields, answerNames};
static_assert(valueCount(answerFields) == 1 && std::size(answerNames) == 1 &&
              valueKind(answerFields, 0) == ElementKind::Integer);

// The blank before each number in the prompt's sample is part of its seven columns. Digits typed
// without a point count the last four as decimals, so 10000 reads as 1.0.
inline constexpr LayoutElement newFitnessFields[] = {
    fixedField(7, 4), fixedField(7, 4), fixedField(7, 4),
};
inline constexpr std::string_view newFitnessNames[] = {"W0", "W1", "W2"};
inline constexpr InputLayout newFitness{"new-fitness line", newFitnessFields, newFitnessNames};
namespace newFitnessValue {
inline constexpr std::size_t W0 = 0, W1 = 1, W2 = 2;
}
static_assert(valueCount(newFitnessFields) == 3 && std::size(newFitnessNames) == 3 &&
              valueKind(newFitnessFields, newFitnessValue::W0) == ElementKind::Fixed &&
              valueKind(newFitnessFields, newFitnessValue::W1) == ElementKind::Fixed &&
              valueKind(newFitnessFields, newFitnessValue::W2) == ElementKind::Fixed);

// Has no fields, so valueCount is 0 and reading it yields no values; the name still identifies the
// line in an error report.
inline constexpr InputLayout waitLine{"wait line", {}, {}};

}  // namespace inputLine

#endif
