#pragma once
// Timed steps the win screens put into their reward sequences.
#include <functional>

#include "engine/anim/Easing.h"
#include "engine/anim/SequenceHandle.h"
#include "engine/anim/TweenHandle.h"
#include "engine/core/Object.h"

namespace Corvane {
class CoinCorner;
class TextSetter;
}

namespace engine {
class Component;
class RectTransform;
class Transform;
}  // namespace engine

class ScreenSteps {
 public:
  ScreenSteps() = delete;
  // Ten coins flown by the overlay from `from` into the counter `to`; onFirstTouch runs when the
  // first coin lands there.
  static engine::SequenceHandle CoinFlight(engine::Ref<engine::RectTransform> from, engine::Ref<engine::RectTransform> to,
                                           std::function<void()> onFirstTouch, std::function<void()> onComplete = {});
  static constexpr int WinFlightCoins = 10;
  // The rect of a coin counter (where flights end).
  static engine::Ref<engine::RectTransform> CounterOf(const engine::Ref<Corvane::CoinCorner>& corner);
  // A scale to `s`; without a target, an empty step of the same length, so the timing holds.
  static engine::TweenHandle ScaleTo(engine::Transform* t, float s, float seconds, engine::Ease ease);

  // Counts `text` from `from` to `to` over `seconds`, linear, showing the whole part of the running
  // value; ends with `owner`.
  static engine::TweenHandle CountUp(engine::Component* owner, engine::Ref<Corvane::TextSetter> text, int from, int to,
                                     float seconds);
};
