/*
 * Supplies the wording of each console message as rows and assembles them into the bytes of a
 * dialogue. A Transcript collects rows in the order of the add and row calls, which can be
 * chained. Rows keep their '·' marks until bytes turns them into blanks and joins them with CR LF,
 * so an empty row stands for a line break alone.
 */
#include "support/transcript.h"

#include "support/text.h"

Rows bannerRows() {
  return {"", "", "", "", "",
          "····*****************************************************",
          "····*···················································*",
          "····*·Varnix-·Computer·Simulation·of·Natural·Selection··*",
          "····*·v.·5.1··one·locus,·two·alleles,·finite·population·*",
          "····*···················································*",
          "····*****************************************************",
          "", "", ""};
}

Rows seedPromptRows() {
  return {"", "", "·Enter·a·7-digit·random·number·seed·(i.e.·0290196)",
          "······enter·1st·digit·as·0·to·enter·genotype·frequencies",
          "······enter·1st·digit·as·1·to·enter·genotype·counts"};
}

Rows frequencyPromptRows() {
  return {"",
          "·Enter·initial·f[B]·[q:·0.0001·->·0.9999]",
          "·population·size····[N:···0001·->···9999]",
          "·fitness·of·AA,·AB,·BB·[W0,·W1,·W2:·0.0000->1.0000],",
          "·inbreeding·coefficient·[F:·0.0000·->·1.0000]",
          "·in·the·following·format:",
          "0.5000·1000·1.0000·1.0000·1.0000·0.0000",
          "·····q····N·····W0·····W1·····W2······F"};
}

Rows countPromptRows() {
  return {"",
          "·Enter·initial·AA,·AB,·BB·[Total:·1·->·9999]",
          "·fitness·of·AA,·AB,·BB·[W0,·W1,·W2:·0.0000->1.0000],",
          "·inbreeding·coefficient·[F:·0.0000·->·1.0000]",
          "·in·the·following·format:",
          "··0100·0200·0100·1.0000·1.0000·1.0000·0.0000",
          "····AA···AB···BB·····W0·····W1·····W2······F"};
}

// The empty last row adds to the empty first row of a prompt that follows: two blank lines between
// them.
Rows illegalInputRows(int condition) {
  return {"", "····Illegal·input·(condition·" + std::to_string(condition) + ")·-·re-enter", ""};
}

Rows menuPromptRows() {
  return {"", "Continue·[rtn],·exit·[-1],·start·over·[1],·plot·[2],·or·change·fitness·[3]?"};
}

Rows columnHeaderRows() {
  return {"··········i····f[A]····f[B]····#·AA····#·AB····#·BB····d(N)····d(q)"};
}

Rows newFitnessPromptRows() {
  return {"", "·Enter·new·fitness·AA,AB,BB·as", "·1.0000·1.0000·1.0000", "·····W0·····W1·····W2"};
}

// The three strings may hold '·' or plain blanks, since bytes leaves plain ones as they are.
Rows initialReportRows(const std::string& n, const std::string& frequencies,
                       const std::string& fitness) {
  return {"", "", "····Initial·conditions:·····N·=·" + n,
          "········f[A]····f[B]···f[AA]···f[AB]···f[BB]·······F", "····" + frequencies,
          "···········W·=······" + fitness, ""};
}

Transcript& Transcript::add(const Rows& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return *this;
}

Transcript& Transcript::row(const std::string& text) {
  rows.push_back(text);
  return *this;
}

// Rows "" and "a" give CR LF and "a". With stopped false the last line stays open, so a caller who
// expects its line break appends it.
std::string Transcript::bytes(bool stopped) const {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += blanks(rows[i]);
  }
  // The leading CR LF closes the last row, which the loop leaves open.
  if (stopped) text += "\r\nStop - Program terminated.\r\n";
  return text;
}
