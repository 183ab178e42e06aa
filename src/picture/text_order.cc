#include "picture/text_order.h"

#include <algorithm>
#include <utility>

namespace {

// Members of a group from its ends inwards by halving: both ends, the middle,
// the middles of the two halves, and so on.
void halvingOrder(const std::vector<std::size_t>& group, std::vector<std::size_t>& inner) {
  std::vector<std::pair<std::size_t, std::size_t>> spans{{0, group.size() - 1}};
  for (std::size_t next = 0; next < spans.size(); ++next) {
    auto [low, high] = spans[next];
    if (high - low < 2) continue;
    std::size_t middle = (low + high) / 2;
    inner.push_back(group[middle]);
    spans.push_back({low, middle});
    spans.push_back({middle, high});
  }
}

// The rows of labels, then the columns, each in order along its axis; the
// role of every text.
std::vector<std::vector<std::size_t>> groupsOf(const std::vector<PlacedText>& texts,
                                               std::vector<TextRole>& roles) {
  std::size_t n = texts.size();
  roles.assign(n, TextRole::Title);
  std::vector<bool> grouped(n, false);
  std::vector<std::vector<std::size_t>> groups;
  for (int pass = 0; pass < 2; ++pass) {  // rows of labels, then columns
    for (std::size_t i = 0; i < n; ++i) {
      if (grouped[i]) continue;
      std::vector<std::size_t> group{i};
      for (std::size_t j = i + 1; j < n; ++j)
        if (!grouped[j] && (pass == 0 ? texts[j].y == texts[i].y : texts[j].x == texts[i].x))
          group.push_back(j);
      if (group.size() < 2) continue;
      auto position = [&](std::size_t k) { return pass == 0 ? texts[k].x : texts[k].y; };
      std::stable_sort(group.begin(), group.end(),
                       [&](std::size_t a, std::size_t b) { return position(a) < position(b); });
      for (std::size_t k : group) {
        grouped[k] = true;
        roles[k] = pass == 0 ? TextRole::RowLabel : TextRole::ColumnLabel;
      }
      groups.push_back(group);
    }
  }
  return groups;
}

}  // namespace

std::vector<RankedText> textsByImportance(const std::vector<PlacedText>& texts) {
  std::size_t n = texts.size();
  std::vector<TextRole> roles;
  const std::vector<std::vector<std::size_t>> groups = groupsOf(texts, roles);
  std::vector<bool> ends(n, false);
  // The ends of every axis first, then the inner labels, then the titles.
  std::vector<std::size_t> order;
  for (const auto& group : groups) {
    order.push_back(group.front());
    order.push_back(group.back());
    ends[group.front()] = ends[group.back()] = true;
  }
  for (const auto& group : groups) halvingOrder(group, order);
  for (std::size_t i = 0; i < n; ++i)
    if (roles[i] == TextRole::Title) order.push_back(i);
  std::vector<RankedText> ranked;
  ranked.reserve(order.size());
  for (std::size_t i : order) ranked.push_back({i, roles[i], ends[i]});
  return ranked;
}

std::vector<LabelGroup> labelGroups(const std::vector<PlacedText>& texts) {
  std::vector<TextRole> roles;
  std::vector<LabelGroup> groups;
  for (auto& members : groupsOf(texts, roles)) {
    TextRole role = roles[members.front()];
    groups.push_back({role, std::move(members)});
  }
  return groups;
}

std::vector<std::size_t> evenSteps(std::size_t size) {
  std::vector<std::size_t> steps;
  for (std::size_t step = 1; step + 1 < size; ++step)
    if ((size - 1) % step == 0) steps.push_back(step);
  if (size >= 2) steps.push_back(size - 1);
  return steps;
}
