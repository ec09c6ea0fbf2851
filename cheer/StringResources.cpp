#include "cheer/StringResources.h"

#include <algorithm>
#include <cmath>

#include "game/GameConfig.h"

namespace {
float Draw(const std::function<float()>& random01) { return random01 ? random01() : 1.0f; }

int SwingGuideEasyLevel() {
  const GameConfig* config = GameConfig::Instance();
  return config ? config->swingGuideEasyLevel : GameConfig().swingGuideEasyLevel;
}
}  // namespace

std::optional<std::string> StringResources::GetSpecialExpresions(const std::vector<ContactRecord>& history,
                                                                 int levelIndex,
                                                                 const std::function<float()>& random01) {
  const bool headOnTrampoline = std::any_of(history.begin(), history.end(), [](const ContactRecord& c) {
    return c.hasHitObject && c.hitTrampoline && c.partType == PartType::Head;
  });
  if (headOnTrampoline && (levelIndex <= 10 || Draw(random01) <= 0.15f)) return "Don't hit your head!";

  const bool crashed =
      std::any_of(history.begin(), history.end(), [](const ContactRecord& c) { return c.isCrash; });
  if (crashed && (levelIndex < 4 || Draw(random01) <= 0.1f)) return "Land with your feet";

  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    if (!it->hasHitObject) continue;
    if (it->hitSwingBar && it->isSkipped && (levelIndex <= SwingGuideEasyLevel() || Draw(random01) <= 0.1f))
      return "Grab swing with your hands";
    break;
  }
  return std::nullopt;
}

std::string StringResources::GetRandomLoseExpression(const std::function<float()>& random01) const {
  if (loseExpressions.empty()) return "";
  const size_t n = loseExpressions.size();
  auto i = static_cast<long long>(std::floor((random01 ? random01() : 0.0f) * static_cast<float>(n)));
  return loseExpressions[static_cast<size_t>(std::clamp<long long>(i, 0, static_cast<long long>(n) - 1))];
}

void FromJson(engine::JsonReader& r, StringResources& s) { r.Read("loseExpressions", s.loseExpressions); }
