/*
 * Sorts ended runs into groups that share their starting values and turns them into one PNG
 * picture with a legend. runsPicturePng drives the rest: groupRuns numbers the groups, legendTexts
 * names them and counts their outcomes through tallyOf, and expectedTrajectory fills a curve for
 * each group drawn. RunGroups holds indices into the span it was made from, so the later calls
 * must get that same span, unchanged in order.
 */
#include "driver/runs_view.h"

#include "console/numbers.h"
#include "model/expected_trajectory.h"
#include "picture/png_encoder.h"
#include "plot/runs_picture.h"

namespace {

bool sameValues(const KeptRun& a, const KeptRun& b) {
  return a.q == b.q && a.N == b.N && a.W0 == b.W0 && a.W1 == b.W1 && a.W2 == b.W2 && a.F == b.F;
}

// A real as the dialogue shows it: four decimals, no leading zero.
std::string fixed(Real value) {
  char text[8];
  formatFixed(text, 7, 4, value);
  std::string_view shown(text, 7);
  // Strips the blanks that pad the number to seven characters; an all-blank field becomes an empty
  // string.
  shown.remove_prefix(shown.find_first_not_of(' ') == std::string_view::npos
                          ? shown.size()
                          : shown.find_first_not_of(' '));
  return std::string(shown);
}

std::string count(std::int32_t n, const char* what) {
  return std::to_string(n) + " " + what;
}

}  // namespace

// Copies the values into a vector of its own, so the kept run stays intact when the trajectory it
// came from is overwritten.
KeptRun keptRunOf(const EndedRun& run) {
  return {run.outcome,
          run.lastGeneration,
          run.q,
          run.N,
          run.W0,
          run.W1,
          run.W2,
          run.F,
          std::vector<Real>(run.values.begin(), run.values.end())};
}

RunGroups groupRuns(std::span<const KeptRun> runs) {
  RunGroups groups;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    // Linear search through the groups' first runs. Values A, B, A give groupOfRun 0, 1, 0 and
    // firstRun 0, 1.
    std::size_t g = 0;
    while (g < groups.firstRun.size() && !sameValues(runs[groups.firstRun[g]], runs[k])) ++g;
    if (g == groups.firstRun.size()) groups.firstRun.push_back(k);
    groups.groupOfRun.push_back(static_cast<std::int32_t>(g));
  }
  return groups;
}

RunsTally tallyOf(std::span<const KeptRun> runs, const RunGroups& groups, std::int32_t group) {
  RunsTally tally{};
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (groups.groupOfRun[k] != group) continue;
    ++tally.runs;
    switch (runs[k].outcome) {
      case EndedRunOutcome::Fixation:
        ++tally.fixed;
        break;
      case EndedRunOutcome::Loss:
        ++tally.lost;
        break;
      case EndedRunOutcome::Extinction:
        ++tally.extinct;
        break;
      case EndedRunOutcome::LimitReached:
        ++tally.segregating;
        break;
    }
  }
  return tally;
}

std::vector<std::string> legendTexts(std::span<const KeptRun> runs, const RunGroups& groups) {
  // Which values tell the groups apart; a lone group is named by q and N.
  bool q = groups.firstRun.size() <= 1, N = q, F = false, W = false;
  // Null only when there are no groups, and then the loop below never dereferences it.
  const KeptRun* first = groups.firstRun.empty() ? nullptr : &runs[groups.firstRun[0]];
  for (std::size_t k : groups.firstRun) {
    const KeptRun& r = runs[k];
    q = q || r.q != first->q;
    N = N || r.N != first->N;
    F = F || r.F != first->F;
    // The three fitnesses stand together: one that differs puts all three into every legend.
    W = W || r.W0 != first->W0 || r.W1 != first->W1 || r.W2 != first->W2;
  }
  std::vector<std::string> texts;
  for (std::size_t g = 0; g < groups.firstRun.size(); ++g) {
    const KeptRun& run = runs[groups.firstRun[g]];
    std::string text;
    const auto part = [&text](const std::string& more) {
      text += (text.empty() ? "" : " ") + more;
    };
    if (q) part("q " + fixed(run.q));
    if (N) part("N " + std::to_string(run.N));
    if (F) part("F " + fixed(run.F));
    if (W) part("W " + fixed(run.W0) + " " + fixed(run.W1) + " " + fixed(run.W2));
    const RunsTally t = tallyOf(runs, groups, static_cast<std::int32_t>(g));
    text += ": " + count(t.runs, t.runs == 1 ? "run" : "runs") + ", " + count(t.fixed, "fixed") +
            ", " + count(t.lost, "lost");
    // Fixed and lost appear even at zero, these two only when they occurred, as in "N 50: 3 runs,
    // 1 fixed, 2 lost".
    if (t.extinct > 0) text += ", " + count(t.extinct, "extinct");
    if (t.segregating > 0) text += ", " + count(t.segregating, "segregating");
    texts.push_back(std::move(text));
  }
  return texts;
}

std::string runsPicturePng(GraphicsScreen& screen, std::span<const KeptRun> runs) {
  const RunGroups groups = groupRuns(runs);
  const std::vector<std::string> legends = legendTexts(runs, groups);
  const std::size_t shown =
      groups.firstRun.size() < runsPictureGroups ? groups.firstRun.size() : runsPictureGroups;
  // Starts at 1 so that each expected curve has an entry even when the drawn runs recorded no
  // values.
  std::size_t longest = 1;
  for (std::size_t k = 0; k < runs.size(); ++k)
    if (static_cast<std::size_t>(groups.groupOfRun[k]) < shown && runs[k].values.size() > longest)
      longest = runs[k].values.size();
  std::vector<std::vector<Real>> expected(shown, std::vector<Real>(longest));
  std::vector<PictureGroup> pictureGroups;
  for (std::size_t g = 0; g < shown; ++g) {
    const KeptRun& run = runs[groups.firstRun[g]];
    expectedTrajectory(run.q, run.W0, run.W1, run.W2, run.F, expected[g]);
    pictureGroups.push_back({run.q, expected[g], legends[g]});
  }
  std::vector<PictureRun> pictureRuns;
  // Groups are numbered by first appearance, so those drawn are 0 to shown - 1 and groupOfRun
  // indexes pictureGroups directly.
  for (std::size_t k = 0; k < runs.size(); ++k)
    if (static_cast<std::size_t>(groups.groupOfRun[k]) < shown)
      pictureRuns.push_back({runs[k].q, runs[k].values, groups.groupOfRun[k]});
  drawRunsPicture(screen, {pictureRuns, pictureGroups});
  return screenPng(screen);
}
