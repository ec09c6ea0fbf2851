/*
 * Builds tweens and sequences for callers to place in their own reward sequences. A step keeps its
 * length when what it would show is absent: without a coin overlay or a scale target, an empty one
 * runs in its place. Steps queued after it, and the callbacks of a coin flight, therefore still
 * come.
 */
#include "ui/ScreenSteps.h"

#include <cmath>
#include <memory>

#include "corvane/TextSetter.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/CoinCorner.h"
#include "ui/CoinFlyUI.h"

engine::SequenceHandle ScreenSteps::CoinFlight(engine::Ref<engine::RectTransform> from,
                                              engine::Ref<engine::RectTransform> to,
                                              std::function<void()> onFirstTouch, std::function<void()> onComplete) {
  if (CoinFlyUI* fly = CoinFlyUI::Current())
    return fly->Fly(WinFlightCoins, CoinFlyUI::CenterOf(from), CoinFlyUI::CenterOf(to), std::move(onFirstTouch),
                    std::move(onComplete));
  // No overlay (a screen built on its own): the same timing, with nothing on screen.
  auto seq = engine::Tweens::Sequence();
  // The first landing is timed as the burst plus the shortest trip; the interval after it adds the
  // rest, so the total is burst, longest trip and end pause.
  seq.AppendInterval(CoinFlyUI::BurstSeconds + CoinFlyUI::TripMinSeconds);
  if (onFirstTouch) seq.AppendCallback(std::move(onFirstTouch));
  seq.AppendInterval(CoinFlyUI::TripMaxSeconds - CoinFlyUI::TripMinSeconds + CoinFlyUI::EndPauseSeconds);
  if (onComplete) seq.AppendCallback(std::move(onComplete));
  return seq;
}

engine::TweenHandle ScreenSteps::CountUp(engine::Component* owner, engine::Ref<Corvane::TextSetter> text, int from,
                                         int to, float seconds) {
  // A running value of 7.9 shows as 7, so when counting up `to` appears only once it is reached.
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

engine::Ref<engine::RectTransform> ScreenSteps::CounterOf(const engine::Ref<Corvane::CoinCorner>& corner) {
  Corvane::CoinCorner* c = corner.Get();
  if (!c) return {};
  // The wired rect wins; the corner's own is the fallback.
  if (c->rt) return c->rt;
  return engine::Ref<engine::RectTransform>(c->GetGameObject().GetComponent<engine::RectTransform>());
}
