// Expected dialogue output, built from the rows of each message as the user
// sees them ('·' marks a blank), for whole-dialogue comparisons.
#ifndef VARNIX_TESTS_SUPPORT_TRANSCRIPT_H
#define VARNIX_TESTS_SUPPORT_TRANSCRIPT_H

#include <string>
#include <vector>

using Rows = std::vector<std::string>;

Rows bannerRows();
Rows seedPromptRows();
Rows frequencyPromptRows();
Rows countPromptRows();
Rows illegalInputRows(int condition);
Rows menuPromptRows();
Rows columnHeaderRows();
Rows newFitnessPromptRows();
// The heading and table of the initial conditions, numbers as shown.
Rows initialReportRows(const std::string& n, const std::string& frequencies,
                       const std::string& fitness);

// The records of a dialogue in order; with input and output redirected each
// record after the first begins with CR LF.
struct Transcript {
  Rows rows;
  Transcript& add(const Rows& more);
  Transcript& row(const std::string& text);
  // The bytes of the standard output, ending with the stop message when stopped.
  std::string bytes(bool stopped = true) const;
};

#endif
