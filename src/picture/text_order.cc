/*
 * Groups texts whose x or y is exactly equal, derives each text's role from those groups, and
 * separately lists the spacings that thin a group evenly.
 */
#include "picture/text_order.h"

#include <algorithm>
#include <utility>

std::vector<LabelGroup> labelGroups(const std::vector<PlacedText>& texts) {
  const std::size_t n = texts.size();
  std::vector<bool> grouped(n, false);
  std::vector<LabelGroup> groups;
  // Rows claim their texts first, so a text in a row is never also a member of a column.
  for (TextRole role : {TextRole::RowLabel, TextRole::ColumnLabel}) {
    const bool row = role == TextRole::RowLabel;
    for (std::size_t i = 0; i < n; ++i) {
      if (grouped[i]) continue;
      std::vector<std::size_t> members{i};
      for (std::size_t j = i + 1; j < n; ++j)
        if (!grouped[j] && (row ? texts[j].y == texts[i].y : texts[j].x == texts[i].x))
          members.push_back(j);
      // A lone text stays unmarked, so the column pass can still take it.
      if (members.size() < 2) continue;
      auto position = [&](std::size_t k) { return row ? texts[k].x : texts[k].y; };
      std::stable_sort(members.begin(), members.end(),
                       [&](std::size_t a, std::size_t b) { return position(a) < position(b); });
      for (std::size_t k : members) grouped[k] = true;
      groups.push_back({role, std::move(members)});
    }
  }
  return groups;
}

std::vector<TextRole> textRoles(const std::vector<PlacedText>& texts) {
  std::vector<TextRole> roles(texts.size(), TextRole::Title);
  for (const LabelGroup& group : labelGroups(texts))
    for (std::size_t i : group.members) roles[i] = group.role;
  return roles;
}

std::vector<std::size_t> evenSteps(std::size_t size) {
  std::vector<std::size_t> steps;
  // For size 7 this gives 1, 2, 3, and 6 follows below. Comparing step + 1 avoids the unsigned
  // wrap of size - 1 at size 0.
  for (std::size_t step = 1; step + 1 < size; ++step)
    if ((size - 1) % step == 0) steps.push_back(step);
  if (size >= 2) steps.push_back(size - 1);
  return steps;
}
