#include "ui/CoinCorner.h"

#include <algorithm>
#include <cmath>

#include "economy/GamePrefs.h"
#include "engine/anim/Tweens.h"
#include "engine/ui/Text.h"

namespace Corvane {

void CoinCorner::ResetValue(std::optional<int> overrideValue) {
  engine::Tweens::Kill(engine::TweenId(this, "count"));
  targetCoin_ = static_cast<float>(overrideValue ? *overrideValue : GamePrefs::Coin());
  SetDisplay(targetCoin_);
}

float CoinCorner::RunTime(float from, float to) const {
  float t = runSpeed > 0 ? std::fabs(to - from) / runSpeed : 0.0f;
  return std::min(maxRunTime, t);
}

void CoinCorner::ShiftCoin(int delta) {
  targetCoin_ += static_cast<float>(delta);
  engine::Tweens::Kill(engine::TweenId(this, "count"));
  engine::Tweens::Float(displayCoin_, targetCoin_, RunTime(displayCoin_, targetCoin_), [this](float v) { SetDisplay(v); })
      .SetId(engine::TweenId(this, "count"))
      .SetEase(engine::Ease::Linear)
      .SetLink(this);
}

bool CoinCorner::IsRunning() const { return engine::Tweens::IsTweening(engine::TweenId(this, "count")); }

int CoinCorner::DisplayedValue() const { return static_cast<int>(std::nearbyint(displayCoin_)); }

void CoinCorner::SetDisplay(float v) {
  displayCoin_ = v;
  if (engine::Text* t = coinText.Get()) t->text = std::to_string(DisplayedValue());
}

}  // namespace Corvane
