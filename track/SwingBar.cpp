#include "track/SwingBar.h"

#include "cheer/CheerRig.h"
#include "game/GameConfig.h"

bool SwingBar::SkipCollisionFrom(const Corvane::Bodypart* bodypart) const {
  return TypeOf(bodypart) != PartType::Arms;
}

bool SwingBar::AllowJumpInFrom(const Corvane::Bodypart* bodypart) const {
  return TypeOf(bodypart) == PartType::Arms;
}

TrackObject::ReleaseRule SwingBar::GetReleaseRule() const {
  return {true, CheerRig::IsGoodSwingRelease(latestCheerAngle)};
}

std::optional<FallHint> SwingBar::HintFor(PartType /*part*/, bool skipped) {
  if (!skipped) return std::nullopt;
  const GameConfig* config = GameConfig::Instance();
  const int easy = config ? config->swingGuideEasyLevel : GameConfig().swingGuideEasyLevel;
  return FallHint{FallHint::Rule::LastContact, "Grab swing with your hands", easy, SkippedHintLaterChance};
}
