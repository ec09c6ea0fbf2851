/*
 * Picks the fall screen's text: a hint from the run's contacts, or a random consolation line. The
 * hint rules are tried in a fixed order, and one that fails its chance roll passes control to the
 * next.
 */
#include "cheer/StringResources.h"

#include <algorithm>
#include <cmath>


namespace {
// Without a random source the draw is 1, so a chance below 1 never fires.
float Draw(const std::function<float()>& random01) { return random01 ? random01() : 1.0f; }

// Early levels return before drawing, so they use up no random number. With alwaysUpToLevel 3 and
// laterChance 0.25, level 3 fires outright and level 4 needs a draw of at most 0.25.
bool Fires(const FallHint& hint, int levelIndex, const std::function<float()>& random01) {
  return levelIndex <= hint.alwaysUpToLevel || Draw(random01) <= hint.laterChance;
}

constexpr int CrashHintAlwaysBelowLevel = 4;
constexpr float CrashHintLaterChance = 0.1f;
}  // namespace

std::optional<std::string> StringResources::GetSpecialExpresions(const std::vector<ContactRecord>& history,
                                                                 int levelIndex,
                                                                 const std::function<float()>& random01) {
  const auto anyContact = std::find_if(history.begin(), history.end(), [](const ContactRecord& c) {
    return c.hasHitObject && c.objectHint && c.objectHint->rule == FallHint::Rule::AnyContact;
  });
  // Only the first such contact gets a roll; later any-contact hints are not tried.
  if (anyContact != history.end() && Fires(*anyContact->objectHint, levelIndex, random01))
    return anyContact->objectHint->text;

  const bool crashed =
      std::any_of(history.begin(), history.end(), [](const ContactRecord& c) { return c.isCrash; });
  if (crashed && (levelIndex < CrashHintAlwaysBelowLevel || Draw(random01) <= CrashHintLaterChance))
    return "Land with your feet";

  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    if (!it->hasHitObject) continue;
    if (it->objectHint && it->objectHint->rule == FallHint::Rule::LastContact &&
        Fires(*it->objectHint, levelIndex, random01))
      return it->objectHint->text;
    // Stops at the newest contact with an object, whether or not its hint fired.
    break;
  }
  return std::nullopt;
}

std::string StringResources::GetRandomLoseExpression(const std::function<float()>& random01) const {
  if (loseExpressions.empty()) return "";
  const size_t n = loseExpressions.size();
  // With four lines, 0.5 gives index 2; a draw of 1 gives 4, which the clamp lowers to 3. Without
  // a random source the first line is used.
  auto i = static_cast<long long>(std::floor((random01 ? random01() : 0.0f) * static_cast<float>(n)));
  return loseExpressions[static_cast<size_t>(std::clamp<long long>(i, 0, static_cast<long long>(n) - 1))];
}

void FromJson(engine::JsonReader& r, StringResources& s) { r.Read("loseExpressions", s.loseExpressions); }
