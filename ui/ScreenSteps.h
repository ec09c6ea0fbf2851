#pragma once
// Timed steps the win screens put into their reward sequences.
#include <functional>

#include "engine/anim/Easing.h"
#include "engine/anim/TweenHandle.h"
#include "engine/core/Object.h"

namespace Corvane {
class TextSetter;
}

namespace engine {
class Component;
class Transform;
}  // namespace engine

class ScreenSteps {
 public:
  ScreenSteps() = delete;
  // The flight of coins into the counter: DailyCoinPopup::FlightSeconds long; onFirstTouch runs as
  // the first coin can land (the burst, then the quickest trip).
  static engine::TweenHandle CoinFlight(engine::Component* owner, std::function<void()> onFirstTouch);
  // A scale to `s`; without a target, an empty step of the same length, so the timing holds.
  static engine::TweenHandle ScaleTo(engine::Transform* t, float s, float seconds, engine::Ease ease);

  // Counts `text` from `from` to `to` over `seconds`, linear, showing the whole part of the running
  // value; ends with `owner`.
  static engine::TweenHandle CountUp(engine::Component* owner, engine::Ref<Corvane::TextSetter> text, int from, int to,
                                     float seconds);

  static constexpr float FirstTouchSeconds = 0.4f + 0.5f;
};
