#include "ui/ScreenSteps.h"

#include <cmath>
#include <memory>

#include "corvane/TextSetter.h"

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

engine::TweenHandle ScreenSteps::CountUp(engine::Component* owner, engine::Ref<Corvane::TextSetter> text, int from,
                                         int to, float seconds) {
  return engine::Tweens::Float(static_cast<float>(from), static_cast<float>(to), seconds,
                               [text](float v) {
                                 if (Corvane::TextSetter* t = text.Get()) t->SetValues(static_cast<int>(std::floor(v)));
                               })
      .SetEase(engine::Ease::Linear)
      .SetLink(owner);
}

engine::TweenHandle ScreenSteps::ScaleTo(engine::Transform* t, float s, float seconds, engine::Ease ease) {
  if (!t) return engine::Tweens::Float(0, 1, seconds, [](float) {});
  return engine::Tweens::Scale(*t, s, seconds).SetEase(ease);
}
