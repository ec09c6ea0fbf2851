#pragma once
// The flip pop-up of the in-game HUD: the running flip count and a cheering word in its colour.
// Show pops it in from scale 0, holds it, pops it out and clears it; a new flip while it shows
// starts the pop-in again from scale 0 (one pop-up at a time, one sequence id per notifier).
// With the default times the whole pop-up takes 0.25 + 1.25 + 0.25 = 1.75 s of game time.
#include <string>

#include "engine/anim/Easing.h"
#include "engine/anim/TweenId.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}
namespace Corvane {
class TextSetter;
}

class FlipNotifier : public engine::Component {
 public:
  // The pop-up's root; scaled for the show animation.
  engine::Ref<engine::RectTransform> noti;
  // Flip count and expression, through their format templates; the title takes the colour.
  engine::Ref<Corvane::TextSetter> counter;
  engine::Ref<Corvane::TextSetter> title;
  float inTime = 0.25f;
  engine::Ease inCurve = engine::Ease::OutBack;
  float waitTime = 1.25f;
  float outTime = 0.25f;
  engine::Ease outCurve = engine::Ease::InBack;

  // No queue: a new call replaces the running pop-up.
  void Queue(int flips, const std::string& exp, const engine::Color& col) { Show(flips, exp, col); }
  void Show(int count, const std::string& quote, const engine::Color& col);
  // Hides the pop-up and stops its sequence.
  void Clear();
  bool IsShowing() const;
  // Length of one whole pop-up.
  float TotalTime() const { return inTime + waitTime + outTime; }

  engine::TweenId SequenceId() const { return engine::TweenId(this, "flip-noti"); }

  void Awake() override { Clear(); }
  void OnDestroy() override;
};
