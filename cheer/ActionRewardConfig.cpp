/*
 * Looks up the cheer and the grade for a number of flips in tables read from JSON.
 * PickFlipAnnouncement narrows flipInstants through GetFlipInstantEntries, then draws an
 * expression and a colour from what is left, while GetFlipEntry works on flipActions alone. The
 * FromJson overloads nest from the config down to its entries, and the grade reader shares one
 * name table with ToString. Lookups hand back copies and leave the config unchanged.
 */
#include "cheer/ActionRewardConfig.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
using Result = ActionRewardConfig::FlipActionResult;

const std::map<std::string, Result>& ResultNames() {
  // Static, so the keys outlive each call and ToString can return a pointer into them.
  static const std::map<std::string, Result> names = {
      {"Bad", Result::Bad},         {"OK", Result::OK},          {"Good", Result::Good},
      {"Nice", Result::Nice},       {"Great", Result::Great},    {"Awesome", Result::Awesome},
      {"Amazing", Result::Amazing}, {"Incredible", Result::Incredible},
  };
  return names;
}

// Index in [0, n) from a uniform draw in [0, 1); a draw of 1 still lands on the last element.
size_t PickIndex(size_t n, const std::function<float()>& random01) {
  // An empty function counts as a draw of 0 and picks the first element. With n = 3, a draw of 0.5
  // gives floor(1.5) = 1. The clamp needs n of at least 1, so callers test for an empty list
  // first.
  float u = random01 ? random01() : 0.0f;
  auto i = static_cast<long long>(std::floor(u * static_cast<float>(n)));
  return static_cast<size_t>(std::clamp<long long>(i, 0, static_cast<long long>(n) - 1));
}
}  // namespace

std::vector<ActionRewardConfig::FlipInstantEntry> ActionRewardConfig::GetFlipInstantEntries(int flips) const {
  std::vector<FlipInstantEntry> result;
  for (const auto& e : flipInstants)
    if (e.range.Contains(flips)) result.push_back(e);
  if (!result.empty()) return result;
  // With ranges 1-2 and 5-6, 3 flips match neither but have passed the first, so that one is
  // returned; 0 flips have passed none and fall through to 5-6.
  for (const auto& e : flipInstants)
    if (e.range.Min() <= flips) result.push_back(e);
  if (!result.empty()) return result;
  const FlipInstantEntry* top = nullptr;
  for (const auto& e : flipInstants)
    if (!top || e.range.Min() > top->range.Min()) top = &e;
  if (top) result.push_back(*top);
  return result;
}

std::optional<ActionRewardConfig::FlipActionEntry> ActionRewardConfig::GetFlipEntry(int flips,
                                                                                   const Level* /*level*/) const {
  std::vector<FlipActionEntry> sorted = flipActions;
  // The loop below keeps the last entry that fits, so order matters: requires of 0, 2 and 4 with 3
  // flips give the 2. The sort is stable, so of two equal requires the one listed later wins.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const FlipActionEntry& a, const FlipActionEntry& b) { return a.require < b.require; });
  std::optional<FlipActionEntry> best;
  for (const auto& e : sorted)
    if (e.require <= flips) best = e;
  return best;
}

ActionRewardConfig::FlipAnnouncement ActionRewardConfig::PickFlipAnnouncement(
    int flips, const std::optional<std::string>& lastExpression, const std::function<float()>& random01) const {
  FlipAnnouncement out;
  std::vector<FlipInstantEntry> entries = GetFlipInstantEntries(flips);
  // Points into the strings of entries, which must stay unchanged until the pick is made.
  std::vector<const std::string*> candidates;
  for (const auto& e : entries)
    for (const auto& x : e.expressions)
      if (!lastExpression || x != *lastExpression) candidates.push_back(&x);
  // If lastExpression was the only choice, expression stays unset, yet a colour is still drawn.
  if (!candidates.empty()) out.expression = *candidates[PickIndex(candidates.size(), random01)];
  if (!entries.empty()) out.color = entries[PickIndex(entries.size(), random01)].color;
  return out;
}

const char* ActionRewardConfig::ToString(FlipActionResult result) {
  for (const auto& [name, value] : ResultNames())
    if (value == result) return name.c_str();
  return "";
}

void FromJson(engine::JsonReader& r, ActionRewardConfig::FlipInstantEntry& e) {
  std::vector<int> ends;
  if (r.Read("range", ends)) {
    // Any other length leaves the entry's range as it was.
    if (ends.size() == 2) {
      e.range.a = ends[0];
      e.range.b = ends[1];
    } else {
      engine::Log::Error(r.File() + ": a flip-instant 'range' should be two ends [a, b]; using the default");
    }
  }
  r.Read("expressions", e.expressions);
  r.Read("color", e.color);
}

void FromJson(engine::JsonReader& r, ActionRewardConfig::FlipActionEntry& e) {
  r.ReadEnum("result", e.result, ResultNames());
  r.Read("require", e.require);
}

void FromJson(engine::JsonReader& r, ActionRewardConfig& c) {
  r.Read("flipInstants", c.flipInstants);
  r.Read("flipActions", c.flipActions);
}
