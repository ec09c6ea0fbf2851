/*
 * Moves the target at once on a shift and lets one linear tween, killed before each new count or
 * reset, walk the display after it.
 */
#include "ui/CoinCorner.h"

#include <algorithm>
#include <cmath>

#include "economy/GamePrefs.h"
#include "engine/anim/Tweens.h"
#include "corvane/TextSetter.h"

namespace Corvane {

void CoinCorner::ResetValue(std::optional<int> overrideValue) {
  engine::Tweens::Kill(engine::TweenId(this, "count"));
  targetCoin_ = static_cast<float>(overrideValue ? *overrideValue : GamePrefs::Coin());
  SetDisplay(targetCoin_);
}

float CoinCorner::RunTime(float from, float to) const {
  float t = runSpeed > 0 ? std::fabs(to - from) / runSpeed : 0.0f;
  // At 20 coins per second, 40 coins would need 2 s and are cut to 1.5 s; a runSpeed of 0 or less
  // gives 0 s.
  return std::min(maxRunTime, t);
}

void CoinCorner::ShiftCoin(int delta) {
  targetCoin_ += static_cast<float>(delta);
  engine::Tweens::Kill(engine::TweenId(this, "count"));
  // Starts from the value now shown, so a shift during a count goes on without a jump.
  engine::Tweens::Float(displayCoin_, targetCoin_, RunTime(displayCoin_, targetCoin_), [this](float v) { SetDisplay(v); })
      .SetId(engine::TweenId(this, "count"))
      .SetEase(engine::Ease::Linear)
      .SetLink(this);
}

bool CoinCorner::IsRunning() const { return engine::Tweens::IsTweening(engine::TweenId(this, "count")); }

int CoinCorner::RoundHalfEven(float v) {
  // Not nearbyint: that follows whatever rounding mode the process is in.
  const float lower = std::floor(v);
  const float frac = v - lower;
  long long n = static_cast<long long>(lower);
  // Tested against 0, not 1, because an odd negative floor leaves -1: -0.5 has floor -1 and
  // becomes 0.
  if (frac > 0.5f || (frac == 0.5f && (n % 2 != 0))) ++n;
  return static_cast<int>(n);
}

int CoinCorner::DisplayedValue() const { return RoundHalfEven(displayCoin_); }

void CoinCorner::SetDisplay(float v) {
  displayCoin_ = v;
  if (TextSetter* t = coinText.Get()) t->SetValues(DisplayedValue());
}

}  // namespace Corvane
