#include "ui/ScreenSteps.h"

#include <memory>

#include "engine/anim/Tweens.h"
#include "engine/core/Component.h"
#include "ui/DailyCoinPopup.h"

engine::TweenHandle ScreenSteps::CoinFlight(engine::Component* owner, std::function<void()> onFirstTouch) {
  auto touched = std::make_shared<bool>(false);
  return engine::Tweens::Float(0, DailyCoinPopup::FlightSeconds, DailyCoinPopup::FlightSeconds,
                               [touched, f = std::move(onFirstTouch)](float t) {
                                 if (*touched || t < FirstTouchSeconds) return;
                                 *touched = true;
                                 if (f) f();
                               })
      .SetEase(engine::Ease::Linear)
      .SetLink(owner);
}

engine::TweenHandle ScreenSteps::ScaleTo(engine::Transform* t, float s, float seconds, engine::Ease ease) {
  if (!t) return engine::Tweens::Float(0, 1, seconds, [](float) {});
  return engine::Tweens::Scale(*t, s, seconds).SetEase(ease);
}
